/*
 * Evaluates the grip curve piecewise from the slip's magnitude.
 */
#include "platform/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace lanesplit {

float WheelFrictionCurve::evaluate(float slip) const {
    const float s = std::fabs(slip);
    // The floor keeps the division below from dividing by zero.
    const float xs = std::max(extremumSlip, 1e-4f);
    if (s < xs) {
        // Half the peak slip gives a = 0.5 and a factor of 0.625; the cubic reaches 1 with zero
        // slope.
        const float a = s / xs;
        return extremumValue * (-a * a * a + a * a + a);
    }
    if (s < asymptoteSlip) {
        const float a = (s - xs) / (asymptoteSlip - xs);
        return extremumValue + (asymptoteValue - extremumValue) * (3.0f * a * a - 2.0f * a * a * a);
    }
    return asymptoteValue;
}

}  // namespace lanesplit
