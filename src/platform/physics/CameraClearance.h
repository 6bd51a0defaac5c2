#pragma once

#include "platform/math/Vector3.h"

namespace lanesplit {

class Physics;

// Keeps a camera that looks at a pivot out of static solids (walls, buildings, the ground): only
// colliders on no rigid body count, so the vehicle, its rider and passing traffic never push it.
class CameraClearance {
public:
    static constexpr float kRadius = 0.25f;  // m, the camera's clearance sphere, beyond its near plane

    // `wanted`, or the point nearer the pivot where the clearance sphere, moving from the pivot
    // toward `wanted`, first meets a static solid. Camera rigs that place their own camera use it
    // every frame, so no wall ever stands between the camera and what it follows.
    static Vector3 inFront(Physics& physics, Vector3 pivot, Vector3 wanted, float radius = kRadius);
    // `wanted` untouched unless the clearance sphere there overlaps a static solid; then as
    // inFront. For cameras whose pose the game computes: a free pose is kept exactly.
    static Vector3 outOfSolids(Physics& physics, Vector3 pivot, Vector3 wanted, float radius = kRadius);
};

}  // namespace lanesplit
