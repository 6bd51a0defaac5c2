/*
 * Hands a wheel contact's fields to a visitor by name: the ground collider first, then the contact
 * geometry, load and slips.
 */
#include "platform/physics/WheelHit.h"

#include "platform/physics/Collider.h"

namespace lanesplit {

void WheelHit::visitFields(FieldVisitor& v) {
    v.field("collider", collider);
    v.field("point", point);
    v.field("normal", normal);
    v.field("forwardDir", forwardDir);
    v.field("sidewaysDir", sidewaysDir);
    v.field("force", force);
    v.field("forwardSlip", forwardSlip);
    v.field("sidewaysSlip", sidewaysSlip);
}

}  // namespace lanesplit
