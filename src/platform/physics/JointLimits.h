#pragma once

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

// Angle range of a hinge, degrees about its axis from the pose it was built in.
struct JointLimits {
    float min = 0.0f;  // degrees
    float max = 0.0f;  // degrees
    // How a turn that reaches a limit comes back: 0 stops dead there, 1 bounces back as fast as it
    // came.
    float bounciness = 0.0f;

    void visitFields(FieldVisitor& v) {
        v.field("min", min);
        v.field("max", max);
        v.field("bounciness", bounciness);
    }
};

}  // namespace lanesplit
