#pragma once

#include "platform/math/Vector3.h"

namespace lanesplit {

class Physics;
class Transform;

// One step of a third-person follow, shared by the orbit and chase cameras.
struct CameraFollow {
    float wantedHeading;    // degrees about world up
    float wantedHeight;     // world y, metres
    float rotationDamping;  // heading ease rate, 1/s
    float heightDamping;    // height ease rate, 1/s
    float distance;         // metres behind the target along the heading
    float followSpeed;      // position ease rate, 1/s
    float dt;               // seconds
    // Moves from a position toward the wanted one by a clamped factor (linear or spherical); with
    // none the camera keeps its horizontal position.
    Vector3 (*approach)(Vector3 from, Vector3 to, float factor) = &Vector3::lerp;
    // With a physics world, a position that would lie inside a static solid is moved toward the
    // target until it is clear; a free position is kept as computed.
    Physics* physics = nullptr;

    // Eases the camera's heading and height, moves it toward the point `distance` behind the target
    // along the eased heading, gives it the eased height (out of any solid) and turns it to look
    // at the target.
    void apply(Transform& camera, Vector3 targetPosition) const;
};

}  // namespace lanesplit
