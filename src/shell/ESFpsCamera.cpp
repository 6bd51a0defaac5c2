#include "shell/ESFpsCamera.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void ESFpsCamera::update() {
    if (!Target && findbyname) Target = scene().find(Gameobjname);
    const GameObject* target = Target.get();
    if (!target) return;

    // The roll about the target's own forward axis, read signed: leaning a little either side of
    // upright is a small angle of either sign, so the settling never swings through a full turn
    // when the vehicle passes upright (the raw Euler reading jumps from 0 to 359 there).
    vehiclerotation = Mathf::deltaAngle(0.0f, target->transform().eulerAngles().z);

    const Input& input = engine().service<Input>();
    mouseX += input.getAxis("Mouse X");
    mouseY -= input.getAxis("Mouse Y");
    mouseX = Mathf::clamp(mouseX, -mouseXclamp, mouseXclamp);
    const float dt = time().deltaTime();
    mouseY = Mathf::smoothDamp(mouseY, vehiclerotation, Yorientationvelocity, dt * SmoothSpeed, dt);
    transform().setLocalRotation(Quaternion::euler(0.0f, mouseX, mouseY));
}

void ESFpsCamera::visitFields(FieldVisitor& v) {
    v.field("Target", Target);
    v.field("SmoothSpeed", SmoothSpeed);
    v.field("mouseXclamp", mouseXclamp);
    v.field("findbyname", findbyname);
    v.field("Gameobjname", Gameobjname);
    v.field("mouseX", mouseX);
    v.field("mouseY", mouseY);
    v.field("Yorientationvelocity", Yorientationvelocity);
    v.field("vehiclerotation", vehiclerotation);
}

}  // namespace lanesplit
