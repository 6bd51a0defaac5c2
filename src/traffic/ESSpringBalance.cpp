#include "traffic/ESSpringBalance.h"

#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelHit.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

// Suspension travel at the contact: 0 fully compressed, 1 fully extended. A wheel without travel
// is always fully compressed (dividing by its zero distance would hand the body a NaN force).
float travelAt(const WheelCollider& wheel, const Transform& at, const WheelHit& hit) {
    if (!(wheel.suspensionDistance > 0.0f)) return 0.0f;
    const Vector3 local = at.inverseTransformPoint(hit.point);
    return (-local.y - wheel.radius) / wheel.suspensionDistance;
}

}  // namespace

void ESSpringBalance::start() { CarRigidBody = getComponent<Rigidbody>(); }

void ESSpringBalance::fixedUpdate() {
    const WheelCollider& left = *m_mywheelleft;
    const WheelCollider& right = *m_mywheelright;
    // One ground-hit record serves both wheels: the left wheel's hit is read into it, then the
    // right wheel's (all zero when that wheel is in the air). The wheels' own hits are read in
    // place, which is the same without copying the record twice a step.
    // Each wheel's transform is found once for the step's three reads of it.
    const Transform& leftAt = left.transform();
    const Transform& rightAt = right.transform();
    float travelL = 1.0f;
    float travelR = 1.0f;
    const bool groundedL = left.isGrounded;
    if (groundedL) travelL = travelAt(left, leftAt, left.groundHit);
    const bool groundedR = right.isGrounded;
    if (groundedR) travelR = travelAt(right, rightAt, right.groundHit);
    const Vector3 recordNormal = groundedR ? right.groundHit.normal : Vector3::zero();
    if (recordNormal == Vector3::zero()) return;

    const float antiRollForce = (travelL - travelR) * AntiRollFactor;
    if (groundedL) CarRigidBody->addForceAtPosition(leftAt.up() * -antiRollForce, leftAt.position());
    if (groundedR) CarRigidBody->addForceAtPosition(rightAt.up() * antiRollForce, rightAt.position());
}

void ESSpringBalance::visitFields(FieldVisitor& v) {
    v.required("m_mywheelleft", m_mywheelleft);
    v.required("m_mywheelright", m_mywheelright);
    v.field("CarRigidBody", CarRigidBody);
    v.field("AntiRollFactor", AntiRollFactor);
}

}  // namespace lanesplit
