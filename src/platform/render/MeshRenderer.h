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
//
// The list-returning calls build a new list each time; code that runs every step reads one slot
// with materialCount(), sharedMaterial(slot) and material(slot), which allocate nothing once the
// copies are made.
class MeshRenderer : public ComponentOf<MeshRenderer> {
public:
    std::vector<Material*> sharedMaterials() const;
    void setSharedMaterials(const std::vector<Material*>& materials);
    int materialCount() const { return static_cast<int>(sharedMaterials_.size()); }
    // The material drawn in `slot` (the first by default), or null when there is none.
    Material* sharedMaterial(int slot = 0) const;
    void setSharedMaterial(Material* material);

    // This renderer's own copies (made on the first call); entries stay null where the shared list
    // has none.
    std::vector<Material*> materials();
    // This renderer's own copy in `slot` (the first by default; all copies are made on the first
    // call), or null when the slot is empty or out of range.
    Material* material(int slot = 0);
    bool hasOwnMaterials() const { return copiesTaken_; }

    // Set by a static-batching request that included this renderer.
    bool isPartOfStaticBatch = false;
    bool castShadows = true;

    void awake() override;
    void visitFields(FieldVisitor& v) override;

private:
    void takeCopy(std::size_t slot);
    void takeCopies();

    std::vector<Ref<Material>> sharedMaterials_;
    std::vector<std::unique_ptr<Material>> ownMaterials_;
    bool copiesTaken_ = false;
};

}  // namespace lanesplit
