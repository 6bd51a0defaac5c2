#include "rider/IKPointsClass.h"

#include "platform/scene/Transform.h"

namespace lanesplit {

void IKPointsClass::visitFields(FieldVisitor& v) {
    v.field("rightHand", rightHand);
    v.field("leftHand", leftHand);
    v.field("rightFoot", rightFoot);
    v.field("leftFoot", leftFoot);
}

}  // namespace lanesplit
