#include "shell/ESThirdPersonCarmera.h"

#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void ESThirdPersonCarmera::fixedUpdate() {
    if (!Target && findbyname) Target = scene().find(Gameobjname);
    const GameObject* target = Target.get();
    if (!target) return;

    const float dt = time().smoothDeltaTime();
    const Transform& targetTransform = target->transform();
    const Vector3 targetPosition = targetTransform.position();
    const float wantedHeading = targetTransform.eulerAngles().y;
    const float wantedHeight = targetPosition.y + HeightFromTarget;

    Transform& own = transform();
    const float heading = Mathf::lerpAngle(own.eulerAngles().y, wantedHeading, RotationDamping * dt);
    const float height = Mathf::lerp(own.position().y, wantedHeight, HeightDamping * dt);
    const Vector3 wantedPosition =
        targetPosition - (Quaternion::euler(0.0f, heading, 0.0f) * Vector3::forward()) * DistanceFromTarget;
    Vector3 position = own.position();
    if (_lerptype == LerpType::spherical) position = Vector3::slerp(position, wantedPosition, FollowSpeed * dt);
    else if (_lerptype == LerpType::Linear) position = Vector3::lerp(position, wantedPosition, FollowSpeed * dt);
    position.y = height;
    own.setPosition(position);
    own.lookAt(targetPosition);
}

void ESThirdPersonCarmera::visitFields(FieldVisitor& v) {
    v.field("Target", Target);
    v.field("FollowSpeed", FollowSpeed);
    v.field("DistanceFromTarget", DistanceFromTarget);
    v.field("HeightFromTarget", HeightFromTarget);
    v.field("RotationDamping", RotationDamping);
    v.field("HeightDamping", HeightDamping);
    v.field("findbyname", findbyname);
    v.field("Gameobjname", Gameobjname);
    v.field("_lerptype", _lerptype);
}

}  // namespace lanesplit
