/*
 * Passes the hinge's limit switch and range to the visitor after the base joint's fields.
 */
#include "platform/physics/HingeJoint.h"

namespace lanesplit {

void HingeJoint::visitFields(FieldVisitor& v) {
    Joint::visitFields(v);
    v.field("useLimits", useLimits);
    v.field("limits", limits);
}

}  // namespace lanesplit
