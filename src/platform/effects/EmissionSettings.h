#pragma once

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

// Emission values of a particle system.
struct EmissionSettings {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second

    void visitFields(FieldVisitor& v) {
        v.field("enabled", enabled);
        v.field("rateOverTime", rateOverTime);
    }
};

}  // namespace lanesplit
