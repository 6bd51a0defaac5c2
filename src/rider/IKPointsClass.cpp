/*
 * Applies the targets to the animator in two stages: weights for all four goals first, then
 * position and rotation through place. pin keeps no state, so its flags and the targets alone
 * decide the calls it makes.
 */
#include "rider/IKPointsClass.h"

#include "platform/animation/Animator.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void IKPointsClass::visitFields(FieldVisitor& v) {
    v.field("rightHand", rightHand);
    v.field("leftHand", leftHand);
    v.field("rightFoot", rightFoot);
    v.field("leftFoot", leftFoot);
}

namespace {

void place(Animator& animator, AvatarIKGoal goal, const Ref<Transform>& target) {
    const Transform* at = target.get();
    // An empty target leaves its goal's position and rotation as they were, though pin has already
    // given the goal full weight.
    if (!at) return;
    animator.setIKPosition(goal, at->position());
    animator.setIKRotation(goal, at->rotation());
}

}  // namespace

void IKPointsClass::pin(Animator& animator, bool active, bool reversing, bool leftFootDown) const {
    if (!active) {
        animator.setIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
        animator.setIKRotationWeight(AvatarIKGoal::RightHand, 0.0f);
        return;
    }
    for (AvatarIKGoal goal :
         {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
        animator.setIKPositionWeight(goal, 1.0f);
        animator.setIKRotationWeight(goal, 1.0f);
    }
    place(animator, AvatarIKGoal::LeftHand, leftHand);
    // Comes before the left foot test, so with reversing and leftFootDown both true just the left
    // hand is placed.
    if (reversing) return;
    place(animator, AvatarIKGoal::RightHand, rightHand);
    place(animator, AvatarIKGoal::RightFoot, rightFoot);
    if (leftFootDown) place(animator, AvatarIKGoal::LeftFoot, leftFoot);
}

}  // namespace lanesplit
