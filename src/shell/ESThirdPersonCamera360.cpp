/*
 * Turns accumulated mouse drag into a wanted heading and height about the target, then hands both
 * to CameraFollow for one eased move per physics step. The drag totals persist between steps,
 * while the easing continues from the camera's own transform.
 */
#include "shell/ESThirdPersonCamera360.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Transform.h"
#include "shell/CameraFollow.h"

namespace lanesplit {

void ESThirdPersonCamera360::fixedUpdate() {
    const float dt = time().fixedDeltaTime();
    // The search by name repeats each step until it finds an object.
    if (!Target && findbyname) Target = scene().find(Gameobjname);

    // Drag accumulates even while there is nothing to follow.
    const Input& input = engine().service<Input>();
    mouseX += input.getAxis("Mouse X") * Sensitivity * dt;
    mouseY += input.getAxis("Mouse Y") * Sensitivity * dt;
    // With the default bounds, -2 to 0, the wanted height runs from level with the target to 2
    // units above it.
    mouseY = Mathf::clamp(mouseY, -ClampValue, lowerbound);
    rottarget = mouseX;

    const GameObject* target = Target.get();
    if (!target) return;
    const Transform& targetTransform = target->transform();
    const Vector3 targetPosition = targetTransform.position();
    // The orbit is relative to the target's yaw: a target at 90 with rottarget 30 gives 120.
    const float wantedHeading = targetTransform.eulerAngles().y + rottarget;
    HeightFromTarget = -mouseY;
    const float wantedHeight = targetPosition.y + HeightFromTarget;

    // The factors are rate times dt: with a 0.02 s step, a FollowSpeed of 50 gives 1, the full
    // distance in one step.
    CameraFollow follow{
        wantedHeading, wantedHeight, RotationDamping, HeightDamping, DistanceFromTarget, FollowSpeed, dt};
    follow.physics = &engine().service<Physics>();
    follow.apply(transform(), targetPosition);
}

void ESThirdPersonCamera360::visitFields(FieldVisitor& v) {
    v.field("Target", Target);
    v.field("DistanceFromTarget", DistanceFromTarget);
    v.field("FollowSpeed", FollowSpeed);
    v.field("Sensitivity", Sensitivity);
    v.field("RotationDamping", RotationDamping);
    v.field("HeightDamping", HeightDamping);
    v.field("findbyname", findbyname);
    v.field("Gameobjname", Gameobjname);
    v.field("ClampValue", ClampValue);
    v.field("HeightFromTarget", HeightFromTarget);
    v.field("rottarget", rottarget);
    v.field("lowerbound", lowerbound);
    v.field("mouseX", mouseX);
    v.field("mouseY", mouseY);
}

}  // namespace lanesplit
