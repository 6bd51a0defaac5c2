#pragma once

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

// A surface preset's sideways friction curve.
struct SideSlip {
    float asymptoteslip = 0.0f;   // slip from which the grip stays at the asymptote, dimensionless
    float asymptotevalue = 0.0f;  // sliding grip, times the load
    float extremumslip = 0.0f;    // slip at the peak, dimensionless
    float extremumvalue = 0.0f;   // peak grip, times the load
    float Stiffness = 0.0f;       // multiplier of the whole curve

    void visitFields(FieldVisitor& v) {
        v.field("asymptoteslip", asymptoteslip);
        v.field("asymptotevalue", asymptotevalue);
        v.field("extremumslip", extremumslip);
        v.field("extremumvalue", extremumvalue);
        v.field("Stiffness", Stiffness);
    }
};

}  // namespace lanesplit
