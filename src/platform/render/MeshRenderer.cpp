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

Material* MeshRenderer::sharedMaterial() const {
    return sharedMaterials_.empty() ? nullptr : sharedMaterials_.front().get();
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

std::vector<Material*> MeshRenderer::materials() {
    if (!copiesTaken_) {
        for (std::size_t i = 0; i < sharedMaterials_.size(); ++i) takeCopy(i);
        copiesTaken_ = true;
    }
    return sharedMaterials();
}

Material* MeshRenderer::material() {
    std::vector<Material*> list = materials();
    return list.empty() ? nullptr : list.front();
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
