#pragma once

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

// Angle range of a hinge, degrees about its axis from the pose it was built in.
struct JointLimits {
    float min = 0.0f;  // degrees
    float max = 0.0f;  // degrees

    void visitFields(FieldVisitor& v) {
        v.field("min", min);
        v.field("max", max);
    }
};

}  // namespace lanesplit
