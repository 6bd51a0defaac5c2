#pragma once

#include "platform/render/DecalQuad.h"
#include "platform/scene/Component.h"

namespace lanesplit {

// A flat decal (a skid mark, a patch of oil) lying in its object's local x-z plane, centred on the
// object and facing its local up axis, sized by width and length times the object's world scale.
// It is drawn in the colour of the first material of the mesh renderer on the same object, so
// fading that material fades the decal; without a renderer or material it is drawn black.
class DecalMesh : public ComponentOf<DecalMesh> {
public:
    float width = 0.2f;   // metres across, along the local x axis
    float length = 0.4f;  // metres along the local z axis

    // The quad as it is drawn now.
    DecalQuad quad() const;

    void awake() override;
    void onDestroy() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
