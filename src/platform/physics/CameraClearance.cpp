/*
 * Shortens the line from pivot to wanted camera position where a static solid blocks it.
 */
#include "platform/physics/CameraClearance.h"

#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"

namespace lanesplit {

Vector3 CameraClearance::inFront(Physics& physics, Vector3 pivot, Vector3 wanted, float radius) {
    const Vector3 offset = wanted - pivot;
    const float distance = offset.magnitude();
    // Written negated so that NaN also returns here; a near-zero length would spoil the division
    // below.
    if (!(distance > 1e-4f)) return wanted;
    RaycastHit hit;
    if (!physics.sphereCastStatic(pivot, radius, offset, hit, distance)) return wanted;
    // With wanted 4 m away and a hit at 3 m, 0.75 of the offset is kept.
    return pivot + offset * (hit.distance / distance);
}

Vector3 CameraClearance::outOfSolids(Physics& physics, Vector3 pivot, Vector3 wanted, float radius) {
    if (!physics.overlapsStatic(wanted, radius)) return wanted;
    return inFront(physics, pivot, wanted, radius);
}

}  // namespace lanesplit
