#pragma once

#include "platform/physics/Joint.h"

namespace lanesplit {

// A ball joint whose swing is held in a cone about `axis` and whose twist about it is limited
// (shoulders, hips, neck).
class ConeTwistJoint : public ComponentOf<ConeTwistJoint, Joint> {
public:
    Vector3 swingAxis = Vector3::up();  // first swing direction, this object's frame
    float swingLimit1 = 45.0f;          // degrees about swingAxis
    float swingLimit2 = 45.0f;          // degrees about the third axis
    float twistLimit = 20.0f;           // degrees either way about `axis`

    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
