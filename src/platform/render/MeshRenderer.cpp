#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace lanesplit {

std::vector<Material*> MeshRenderer::sharedMaterials() const {
    std::vector<Material*> list;
    list.reserve(sharedMaterials_.size());
    for (const Ref<Material>& m : sharedMaterials_) list.push_back(m.get());
    return list;
}

void MeshRenderer::setSharedMaterials(const std::vector<Material*>& materials) {
    sharedMaterials_.assign(materials.begin(), materials.end());
    // New materials end the use of the earlier copies (the next materials() copies anew); copies
    // that are handed back in stay alive.
    std::erase_if(ownMaterials_, [&materials](const std::unique_ptr<Material>& own) {
        return std::find(materials.begin(), materials.end(), own.get()) == materials.end();
    });
    copiesTaken_ = false;
}

Material* MeshRenderer::sharedMaterial(int slot) const {
    return slot >= 0 && slot < materialCount() ? sharedMaterials_[std::size_t(slot)].get() : nullptr;
}

void MeshRenderer::setSharedMaterial(Material* material) {
    std::vector<Material*> list = sharedMaterials();
    if (list.empty()) list.push_back(material);
    else list.front() = material;
    setSharedMaterials(list);
}

void MeshRenderer::takeCopy(std::size_t slot) {
    const Material* source = sharedMaterials_[slot].get();
    if (!source || source->instanceOwner() == this) return;
    ownMaterials_.push_back(source->copy());
    ownMaterials_.back()->setInstanceOwner(this);
    sharedMaterials_[slot] = ownMaterials_.back().get();
}

void MeshRenderer::takeCopies() {
    if (copiesTaken_) return;
    for (std::size_t i = 0; i < sharedMaterials_.size(); ++i) takeCopy(i);
    copiesTaken_ = true;
}

std::vector<Material*> MeshRenderer::materials() {
    takeCopies();
    return sharedMaterials();
}

Material* MeshRenderer::material(int slot) {
    takeCopies();
    return sharedMaterial(slot);
}

void MeshRenderer::awake() {
    // A copied object lists the original renderer's own materials; it takes copies of them so it
    // neither depends on nor changes the original.
    bool copied = false;
    for (std::size_t i = 0; i < sharedMaterials_.size(); ++i) {
        const Material* m = sharedMaterials_[i].get();
        if (m && m->instanceOwner() && m->instanceOwner() != this) {
            takeCopy(i);
            copied = true;
        }
    }
    if (copied) copiesTaken_ = true;
}

void MeshRenderer::visitFields(FieldVisitor& v) {
    v.field("sharedMaterials", sharedMaterials_);
    v.field("isPartOfStaticBatch", isPartOfStaticBatch);
    v.field("castShadows", castShadows);
}

}  // namespace lanesplit
