#pragma once

#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Animator;
class Transform;

// The four points on the bike the rider's hands and feet are pinned to; any may be empty.
struct IKPointsClass {
    Ref<Transform> rightHand;
    Ref<Transform> leftHand;
    Ref<Transform> rightFoot;
    Ref<Transform> leftFoot;

    void visitFields(FieldVisitor& v);

    // The animator's IK pass for a rider on the bike. When `active`, all four goals get full weight
    // and the hands and feet go to their points: the left hand always, the rest only when not
    // `reversing`, the left foot only when `leftFootDown` too. When not, the right hand is let go.
    void pin(Animator& animator, bool active, bool reversing, bool leftFootDown) const;
};

}  // namespace lanesplit
