/*
 * Works from the target's forward direction flattened to the ground, so a pitching bike doesn't
 * swing the camera up or down.
 */
#include "platform/outside/PedalChaseCamera.h"

#include "platform/engine/Engine.h"
#include "platform/physics/CameraClearance.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace lanesplit {

void PedalChaseCamera::lateUpdate() {
    const Transform* target = lookAt.get();
    if (!target) return;
    Vector3 heading = target->forward();
    heading.y = 0.0f;
    // A bike lying nose up or down has no level heading; keep the camera's own.
    if (heading.sqrMagnitude() < 1e-6f) heading = transform().forward();
    heading.y = 0.0f;
    // Second fallback, for a camera that itself looks straight up or down; it keeps a near-zero
    // vector from being normalized.
    heading = heading.sqrMagnitude() > 1e-6f ? heading.normalized() : Vector3::forward();
    const Vector3 wanted = target->position() - heading * distance + Vector3{0.0f, height, 0.0f};
    // With followRate 5 and a 0.02 s frame, a tenth of the gap closes.
    const Vector3 eased = Vector3::lerp(transform().position(), wanted, followRate * time().deltaTime());
    transform().setPosition(CameraClearance::inFront(engine().service<Physics>(), target->position(), eased));
    // Aimed after the move, since the direction depends on the new position.
    transform().lookAt(*target);
}

void PedalChaseCamera::visitFields(FieldVisitor& v) {
    v.field("lookAt", lookAt);
    v.field("distance", distance);
    v.field("height", height);
    v.field("followRate", followRate);
}

}  // namespace lanesplit
