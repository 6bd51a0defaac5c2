#pragma once

#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Transform;

// The four points on the bike the rider's hands and feet are pinned to; any may be empty.
struct IKPointsClass {
    Ref<Transform> rightHand;
    Ref<Transform> leftHand;
    Ref<Transform> rightFoot;
    Ref<Transform> leftFoot;

    void visitFields(FieldVisitor& v);
};

}  // namespace lanesplit
