/*
 * Keeps a duplicate-free list of decals and rebuilds the drawn quads from it after each update.
 */
#include "platform/render/DecalRenderer.h"

#include <algorithm>

#include "platform/render/DecalMesh.h"

namespace lanesplit {

void DecalRenderer::add(DecalMesh& decal) {
    for (const Ref<DecalMesh>& d : decals_) {
        if (d.get() == &decal) return;
    }
    decals_.emplace_back(&decal);
}

void DecalRenderer::remove(DecalMesh& decal) {
    std::erase_if(decals_, [&decal](const Ref<DecalMesh>& d) { return !d || d.get() == &decal; });
}

void DecalRenderer::afterUpdate() {
    // Dropping empty references first lets the loop below dereference every entry unchecked.
    std::erase_if(decals_, [](const Ref<DecalMesh>& d) { return !d; });
    quads_.clear();
    for (const Ref<DecalMesh>& d : decals_) {
        if (d->isActiveAndEnabled()) quads_.push_back(d->quad());
    }
    peak_ = std::max(peak_, quads_.size());
}

void DecalRenderer::sceneUnloading() {
    // Decals stay listed here; they leave through remove() or the sweep in afterUpdate().
    quads_.clear();
    peak_ = 0;
}

}  // namespace lanesplit
