#pragma once

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

// A suspension spring: force = spring * (compression - targetPosition * travel) + damper * rate.
struct JointSpring {
    float spring = 0.0f;          // N/m
    float damper = 0.0f;          // N s/m
    float targetPosition = 0.0f;  // 0 = full extension .. 1 = full compression

    void visitFields(FieldVisitor& v) {
        v.field("spring", spring);
        v.field("damper", damper);
        v.field("targetPosition", targetPosition);
    }
};

}  // namespace lanesplit
