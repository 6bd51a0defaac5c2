/*
 * Flags the renderers under a root as batched and records each request, even one that marks none.
 */
#include "platform/render/StaticBatching.h"

#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

namespace lanesplit {

int StaticBatching::combine(GameObject& root) {
    int marked = 0;
    for (MeshRenderer* renderer : root.getComponentsInChildren<MeshRenderer>()) {
        const MeshFilter* filter = renderer->getComponent<MeshFilter>();
        // Renderers already flagged are skipped, so repeating a call on an unchanged hierarchy
        // returns 0.
        if (!filter || !filter->sharedMesh || renderer->isPartOfStaticBatch) continue;
        renderer->isPartOfStaticBatch = true;
        ++marked;
    }
    requests_.push_back({root.name(), marked});
    return marked;
}

}  // namespace lanesplit
