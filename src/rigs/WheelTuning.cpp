/*
 * Copies one wheel's settings onto a collider field by field, so a setting added to the struct
 * reaches the wheel only once it is assigned here.
 */
#include "rigs/WheelTuning.h"

#include "platform/physics/WheelCollider.h"

namespace lanesplit {

void WheelTuning::applyTo(WheelCollider& wheel) const {
    wheel.radius = radius;
    wheel.suspensionDistance = suspensionDistance;
    wheel.suspensionSpring = suspensionSpring;
    wheel.mass = mass;
    wheel.wheelDampingRate = wheelDampingRate;
    wheel.forwardFriction = forwardFriction;
    wheel.sidewaysFriction = sidewaysFriction;
    wheel.rollingResistance = rollingResistance;
}

}  // namespace lanesplit
