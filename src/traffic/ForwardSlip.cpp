/*
 * Hands a surface preset's forward friction curve, stiffness, wheel lists and tag to a field
 * visitor under fixed names; the included headers complete the types its references name.
 */
#include "traffic/ForwardSlip.h"

#include "platform/physics/WheelCollider.h"
#include "platform/scene/GameObject.h"

namespace lanesplit {

void ForwardSlip::visitFields(FieldVisitor& v) {
    v.field("asymptoteslip", asymptoteslip);
    v.field("asymptotevalue", asymptotevalue);
    v.field("extremumslip", extremumslip);
    v.field("extremumvalue", extremumvalue);
    v.field("Stiffness", Stiffness);
    v.field("wheelcollider", wheelcollider);
    v.field("WheelObject", WheelObject);
    v.field("WheelTagName", WheelTagName);
}

}  // namespace lanesplit
