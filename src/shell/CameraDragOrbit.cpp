/*
 * Lays a mouse-driven turn over the pose the camera already has, and removes it before that pose
 * is next needed. lateUpdate saves the pose and writes the turned one; takeOff, run first in both
 * handlers, puts the saved one back.
 */
#include "shell/CameraDragOrbit.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/CameraClearance.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void CameraDragOrbit::takeOff() {
    // Without this check, a second call would overwrite newer camera movement with an old saved
    // pose.
    if (!applied_) return;
    applied_ = false;
    transform().setPositionAndRotation(ownPosition_, ownRotation_);
}

void CameraDragOrbit::fixedUpdate() { takeOff(); }

void CameraDragOrbit::lateUpdate() {
    // Frames can pass without a physics step, so the last turn comes off first; otherwise a
    // heading of 30 would show as 60 on the second frame.
    takeOff();
    const Input& input = engine().service<Input>();
    if (input.getMouseButton(mouseButton)) heading += input.getAxis("Mouse X") * degreesPerUnit;
    const GameObject* target = Target.get();
    if (!target || heading == 0.0f) return;
    Transform& self = transform();
    ownPosition_ = self.position();
    ownRotation_ = self.rotation();
    const Quaternion turn = Quaternion::angleAxis(heading, Vector3::up());
    const Vector3 centre = target->transform().position();
    // The turned pose stays in front of any wall between it and the target.
    const Vector3 turned =
        CameraClearance::inFront(engine().service<Physics>(), centre, centre + turn * (ownPosition_ - centre));
    self.setPositionAndRotation(turned, turn * ownRotation_);
    applied_ = true;
}

void CameraDragOrbit::visitFields(FieldVisitor& v) {
    v.field("Target", Target);
    v.field("degreesPerUnit", degreesPerUnit);
    v.field("mouseButton", mouseButton);
    v.field("heading", heading);
}

}  // namespace lanesplit
