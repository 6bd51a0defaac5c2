#include "shell/ESThirdPersonCamera360.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void ESThirdPersonCamera360::fixedUpdate() {
    const float dt = time().fixedDeltaTime();
    if (!Target && findbyname) Target = scene().find(Gameobjname);

    // Drag accumulates even while there is nothing to follow.
    const Input& input = engine().service<Input>();
    mouseX += input.getAxis("Mouse X") * Sensitivity * dt;
    mouseY += input.getAxis("Mouse Y") * Sensitivity * dt;
    mouseY = Mathf::clamp(mouseY, -ClampValue, lowerbound);
    rottarget = mouseX;

    const GameObject* target = Target.get();
    if (!target) return;
    const Transform& targetTransform = target->transform();
    const Vector3 targetPosition = targetTransform.position();
    const float wantedHeading = targetTransform.eulerAngles().y + rottarget;
    HeightFromTarget = -mouseY;
    const float wantedHeight = targetPosition.y + HeightFromTarget;

    Transform& own = transform();
    const float heading = Mathf::lerpAngle(own.eulerAngles().y, wantedHeading, RotationDamping * dt);
    const float height = Mathf::lerp(own.position().y, wantedHeight, HeightDamping * dt);
    const Vector3 wantedPosition =
        targetPosition - (Quaternion::euler(0.0f, heading, 0.0f) * Vector3::forward()) * DistanceFromTarget;
    Vector3 position = Vector3::lerp(own.position(), wantedPosition, FollowSpeed * dt);
    position.y = height;
    own.setPosition(position);
    own.lookAt(targetPosition);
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
