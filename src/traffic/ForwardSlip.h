#pragma once

#include <string>
#include <vector>

#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class GameObject;
class WheelCollider;

// A surface preset's forward friction curve, with the wheels it was authored for.
struct ForwardSlip {
    float asymptoteslip = 0.0f;   // slip from which the grip stays at the asymptote, dimensionless
    float asymptotevalue = 0.0f;  // sliding grip, times the load
    float extremumslip = 0.0f;    // slip at the peak, dimensionless
    float extremumvalue = 0.0f;   // peak grip, times the load
    float Stiffness = 0.0f;       // multiplier of the whole curve
    std::vector<Ref<WheelCollider>> wheelcollider;
    std::vector<Ref<GameObject>> WheelObject;
    std::string WheelTagName;  // tag of the wheel objects

    void visitFields(FieldVisitor& v);
};

}  // namespace lanesplit
