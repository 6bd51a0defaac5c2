/*
 * Computes one eased step from the camera's present pose, so repeated calls close in on the wanted
 * view gradually.
 */
#include "shell/CameraFollow.h"

#include "platform/math/Mathf.h"
#include "platform/physics/CameraClearance.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void CameraFollow::apply(Transform& camera, Vector3 targetPosition) const {
    // Takes the shorter way round: from 350 to 10 degrees it turns through 20, not 340.
    const float heading = Mathf::lerpAngle(camera.eulerAngles().y, wantedHeading, rotationDamping * dt);
    const float height = Mathf::lerp(camera.position().y, wantedHeight, heightDamping * dt);
    const Vector3 wantedPosition =
        targetPosition - (Quaternion::euler(0.0f, heading, 0.0f) * Vector3::forward()) * distance;
    Vector3 position = approach ? approach(camera.position(), wantedPosition, followSpeed * dt) : camera.position();
    // Replaces the y that approach gave, so height follows heightDamping alone.
    position.y = height;
    if (physics) position = CameraClearance::outOfSolids(*physics, targetPosition, position);
    camera.setPosition(position);
    camera.lookAt(targetPosition);
}

}  // namespace lanesplit
