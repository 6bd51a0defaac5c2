#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Collider;

// A wheel's contact with the ground in the last physics step. All zero when the wheel is in the air.
struct WheelHit {
    Ref<Collider> collider;     // the ground under the wheel
    Vector3 point;              // world contact point
    Vector3 normal;             // world ground normal at the contact
    Vector3 forwardDir;         // world rolling direction in the ground plane
    Vector3 sidewaysDir;        // world direction to the wheel's right in the ground plane
    float force = 0.0f;         // suspension force pressing the tyre on the ground, N
    float forwardSlip = 0.0f;   // negative when driving, positive when braking
    float sidewaysSlip = 0.0f;  // positive when the contact slides to the wheel's right

    void visitFields(FieldVisitor& v);
};

}  // namespace lanesplit
