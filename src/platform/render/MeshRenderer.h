#pragma once

#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// Draws the object's mesh with a list of materials, one per sub-mesh.
//
// sharedMaterials() are the materials as the scene assigned them: changing one changes every
// renderer that uses it. materials() gives this renderer its own copies, made once on the first
// call; from then on the renderer draws with (and sharedMaterials() lists) those copies, so changes
// through them stay local. The copies live as long as the renderer; a copy of the renderer's object
// gets copies of its own.
class MeshRenderer : public ComponentOf<MeshRenderer> {
public:
    std::vector<Material*> sharedMaterials() const;
    void setSharedMaterials(const std::vector<Material*>& materials);
    Material* sharedMaterial() const;
    void setSharedMaterial(Material* material);

    // This renderer's own copies (made on the first call); entries stay null where the shared list
    // has none.
    std::vector<Material*> materials();
    // The first of materials(), or null when the renderer has no material.
    Material* material();
    bool hasOwnMaterials() const { return copiesTaken_; }

    // Set by a static-batching request that included this renderer.
    bool isPartOfStaticBatch = false;
    bool castShadows = true;

    void awake() override;
    void visitFields(FieldVisitor& v) override;

private:
    void takeCopy(std::size_t slot);

    std::vector<Ref<Material>> sharedMaterials_;
    std::vector<std::unique_ptr<Material>> ownMaterials_;
    bool copiesTaken_ = false;
};

}  // namespace lanesplit
