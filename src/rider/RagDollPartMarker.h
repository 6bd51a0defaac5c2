#pragma once

#include "platform/math/Quaternion.h"
#include "platform/scene/Component.h"

namespace lanesplit {

// Marks a bone of the rider's ragdoll; ROOT marks the ragdoll's root bone. The rotation accessors
// serve scene set-up and outside callers.
class RagDollPartMarker : public ComponentOf<RagDollPartMarker> {
public:
    bool ROOT = false;  // this bone is the ragdoll's root

    void SetLocalRot(Quaternion newRot);
    Quaternion GetLocalRor() const;

    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
