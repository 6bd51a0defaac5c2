/*
 * Steers a chase camera towards a point behind and above its target. Each physics step finds the
 * target, derives the wanted heading and height from it, and hands these with the tuning fields to
 * a CameraFollow, which moves this object's transform.
 */
#include "shell/ESThirdPersonCarmera.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Transform.h"
#include "shell/CameraFollow.h"

namespace lanesplit {

void ESThirdPersonCarmera::fixedUpdate() {
    // The lookup repeats each step while Target is empty, so a target that appears later is still
    // picked up; a Target already set wins over the name.
    if (!Target && findbyname) Target = scene().find(Gameobjname);
    const GameObject* target = Target.get();
    if (!target) return;

    const float dt = time().smoothDeltaTime();
    const Transform& targetTransform = target->transform();
    const Vector3 targetPosition = targetTransform.position();
    const float wantedHeading = targetTransform.eulerAngles().y;
    const float wantedHeight = targetPosition.y + HeightFromTarget;

    CameraFollow follow{
        wantedHeading, wantedHeight, RotationDamping, HeightDamping, DistanceFromTarget, FollowSpeed, dt};
    follow.physics = &engine().service<Physics>();
    // Linear keeps the approach CameraFollow starts with; a value outside the enum clears it.
    if (_lerptype == LerpType::spherical) follow.approach = &Vector3::slerp;
    else if (_lerptype != LerpType::Linear) follow.approach = nullptr;
    follow.apply(transform(), targetPosition);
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
