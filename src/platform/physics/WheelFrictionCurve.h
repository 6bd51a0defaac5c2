#pragma once

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

// Tyre grip against slip: rises as a cubic to the extremum, then eases to the asymptote and stays
// there. Values are multiples of the wheel's load; stiffness scales the whole curve.
struct WheelFrictionCurve {
    float extremumSlip = 1.0f;    // slip at the peak, dimensionless
    float extremumValue = 1.0f;   // grip at the peak, times the load
    float asymptoteSlip = 2.0f;   // slip from which the grip stays at the asymptote
    float asymptoteValue = 0.5f;  // grip when sliding, times the load
    float stiffness = 1.0f;       // multiplier of the whole curve

    // Grip for a slip of either sign, before stiffness.
    float evaluate(float slip) const;

    void visitFields(FieldVisitor& v) {
        v.field("extremumSlip", extremumSlip);
        v.field("extremumValue", extremumValue);
        v.field("asymptoteSlip", asymptoteSlip);
        v.field("asymptoteValue", asymptoteValue);
        v.field("stiffness", stiffness);
    }
};

}  // namespace lanesplit
