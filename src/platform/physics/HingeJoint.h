#pragma once

#include "platform/physics/Joint.h"
#include "platform/physics/JointLimits.h"

namespace lanesplit {

// Turns about `axis` through `anchor` only (elbows, knees).
class HingeJoint : public ComponentOf<HingeJoint, Joint> {
public:
    bool useLimits = false;
    JointLimits limits;

    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
