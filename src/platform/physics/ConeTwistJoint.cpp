/*
 * Adds the swing axis and angle limits to the visited fields, after the base joint's own.
 */
#include "platform/physics/ConeTwistJoint.h"

namespace lanesplit {

void ConeTwistJoint::visitFields(FieldVisitor& v) {
    Joint::visitFields(v);
    v.field("swingAxis", swingAxis);
    v.field("swingLimit1", swingLimit1);
    v.field("swingLimit2", swingLimit2);
    v.field("twistLimit", twistLimit);
}

}  // namespace lanesplit
