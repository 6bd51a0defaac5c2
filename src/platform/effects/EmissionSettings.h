#pragma once

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

// Emission values of a particle system.
struct EmissionSettings {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second
    int burstCount = 0;          // particles emitted at once whenever the system starts playing

    void visitFields(FieldVisitor& v) {
        v.field("enabled", enabled);
        v.field("rateOverTime", rateOverTime);
        v.field("burstCount", burstCount);
    }
};

}  // namespace lanesplit
