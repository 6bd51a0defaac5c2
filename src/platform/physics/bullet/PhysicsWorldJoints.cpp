// The physics world: joints as Bullet constraints.

#include <algorithm>
#include <cmath>

#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/PhysicsWorld.h"
#include "platform/physics/bullet/PhysicsWorldCommon.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

using namespace physicsworld;

namespace {

// Turns joints into Bullet constraints and does the upkeep around them. buildPendingJoints walks
// the records that have no constraint yet and lets buildJoint try each one; when that yields a
// constraint, relinkBodies works out afresh the body pairs that filterContacts must drop.
// buildJoint also stores both body records and the pivot in each body's space, which projectJoints
// later compares to pull a drifted pair together. releaseJoint empties a record again, so a later
// pass over it starts from nothing.
constexpr float kDegToRad = 3.14159265f / 180.0f;
// Bullet's own limit settings: the share of a hinge's or cone's limit range that is hard, and the
// share of an overshoot a limit takes back per step unless the joint sets its own.
constexpr float kHingeSoftness = 0.9f;
constexpr float kConeSoftness = 1.0f;
constexpr float kLimitBias = 0.3f;

// Some unit vector at right angles to a unit vector.
btVector3 perpendicular(const btVector3& a) {
    // The helper axis must stay well away from `a`, or the cross product shrinks towards zero.
    // With |x| below 0.6 the product with x is longer than 0.8; otherwise |y| is at most 0.8 and
    // the product with y is at least 0.6 long.
    const btVector3 other = std::fabs(a.x()) < 0.6f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
    return a.cross(other).normalized();
}

// Orthonormal frame whose `primary` axis (0 = x, 2 = z) is `along`, with `hint` on the next axis.
btMatrix3x3 frameFrom(const btVector3& along, const btVector3& hint, int primary) {
    btVector3 a = along.length2() > 1e-12f ? along.normalized() : btVector3(1, 0, 0);
    // Takes the part of the hint along `a` away: for `a` (1, 0, 0) a hint of (1, 1, 0) leaves (0,
    // 1, 0). A hint that is zero or parallel to `a` leaves almost nothing to normalize, so any
    // perpendicular is used instead.
    btVector3 b = hint - a * a.dot(hint);
    if (b.length2() < 1e-8f) b = perpendicular(a);
    b.normalize();
    const btVector3 c = a.cross(b);
    btMatrix3x3 m;
    // setValue takes rows, so the axes end up as columns. Both layouts are cyclic orders of a, b,
    // c, which keeps the matrix a right-handed rotation.
    if (primary == 0) m.setValue(a.x(), b.x(), c.x(), a.y(), b.y(), c.y(), a.z(), b.z(), c.z());
    else m.setValue(b.x(), c.x(), a.x(), b.y(), c.y(), a.y(), b.z(), c.z(), a.z());
    return m;
}

}  // namespace

void PhysicsWorld::releaseJoint(JointRecord& joint) {
    // The world holds only a plain pointer to the constraint, so it must let go before the record
    // destroys it.
    if (joint.constraint) world_->removeConstraint(joint.constraint.get());
    joint.constraint.reset();
    joint.bodyA = nullptr;
    joint.bodyB = nullptr;
}

void PhysicsWorld::buildJoint(JointRecord& record) {
    Joint& joint = *record.joint;
    Rigidbody* own = joint.getComponent<Rigidbody>();
    if (!own || !own->record_) return;
    Rigidbody* connected = joint.connectedBody.get();
    if (connected && !connected->record_) return;
    BodyRecord* a = own->record_;
    BodyRecord* b = connected ? connected->record_ : nullptr;
    if (a == b) return;
    // The frames come from the bodies' poses: one not placed in Bullet each step takes its own now.
    for (BodyRecord* body : {a, b}) {
        if (body && !body->inWorld && body->body->isKinematic_) takeObjectPose(*body, false);
    }

    Transform& transform = joint.transform();
    const btVector3 pivot = toBt(transform.transformPoint(joint.anchor));
    const btVector3 axis = toBt(transform.transformDirection(joint.axis));
    btRigidBody& rigidA = *a->rigid;
    btRigidBody& rigidB = b ? *b->rigid : btTypedConstraint::getFixedBody();
    const btTransform worldB = b ? b->rigid->getCenterOfMassTransform() : btTransform::getIdentity();

    if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
        const btTransform frame(frameFrom(axis, perpendicular(axis.normalized()), 2), pivot);
        auto constraint = std::make_unique<btHingeConstraint>(
            rigidA, rigidB, rigidA.getCenterOfMassTransform().inverse() * frame, worldB.inverse() * frame);
        if (hinge->useLimits) {
            constraint->setLimit(hinge->limits.min * kDegToRad, hinge->limits.max * kDegToRad, kHingeSoftness,
                                 kLimitBias, std::clamp(hinge->limits.bounciness, 0.0f, 1.0f));
        }
        record.constraint = std::move(constraint);
    } else if (auto* cone = dynamic_cast<ConeTwistJoint*>(&joint)) {
        const btVector3 swing = toBt(transform.transformDirection(cone->swingAxis));
        const btTransform frame(frameFrom(axis, swing, 0), pivot);
        auto constraint = std::make_unique<btConeTwistConstraint>(
            rigidA, rigidB, rigidA.getCenterOfMassTransform().inverse() * frame, worldB.inverse() * frame);
        // Bullet's first span turns about the frame's z, its second about y (the swing axis).
        // Its limits take back the joint's error reduction share of their overshoot each step.
        const float bias = joint.errorReduction > 0.0f ? std::min(joint.errorReduction, 1.0f) : kLimitBias;
        constraint->setLimit(cone->swingLimit2 * kDegToRad, cone->swingLimit1 * kDegToRad, cone->twistLimit * kDegToRad,
                             kConeSoftness, bias);
        record.constraint = std::move(constraint);
    } else {
        const btTransform frame(btMatrix3x3::getIdentity(), pivot);
        record.constraint = std::make_unique<btFixedConstraint>(
            rigidA, rigidB, rigidA.getCenterOfMassTransform().inverse() * frame, worldB.inverse() * frame);
    }
    if (joint.solverIterations > 0) record.constraint->setOverrideNumSolverIterations(joint.solverIterations);
    if (joint.errorReduction > 0.0f) {
        // Every axis: the hinge reads only its last, the others one per freedom.
        const float erp = std::min(joint.errorReduction, 1.0f);
        for (int freedom = 0; freedom < 6; ++freedom) {
            record.constraint->setParam(BT_CONSTRAINT_ERP, erp, freedom);
            record.constraint->setParam(BT_CONSTRAINT_STOP_ERP, erp, freedom);
        }
    }
    record.bodyA = a;
    record.bodyB = b;
    record.pivotInA = rigidA.getCenterOfMassTransform().inverse() * pivot;
    record.pivotInB = worldB.inverse() * pivot;
    world_->addConstraint(record.constraint.get(), !joint.enableCollision);
}

void PhysicsWorld::buildPendingJoints() {
    bool built = false;
    for (auto& joint : joints_) {
        if (joint->constraint) continue;
        buildJoint(*joint);
        built = built || joint->constraint != nullptr;
    }
    if (built) relinkBodies();
}

void PhysicsWorld::projectJoints() {
    for (auto& record : joints_) {
        const Joint& joint = *record->joint;
        if (!joint.enableProjection || !record->constraint || !record->bodyB) continue;
        if (record->bodyA->body->isKinematic_ || record->bodyB->body->isKinematic_) continue;
        btRigidBody& a = *record->bodyA->rigid;
        const btRigidBody& b = *record->bodyB->rigid;
        // Points from A's pivot to B's in world space, so adding it to A's position closes the
        // gap.
        const btVector3 offset =
            b.getCenterOfMassTransform() * record->pivotInB - a.getCenterOfMassTransform() * record->pivotInA;
        const btScalar distance = offset.length();
        const btScalar allowed = std::max(0.0f, joint.projectionDistance);
        // Written as a negation so that a NaN distance is skipped too; passing it also means the
        // distance is above zero for the division below.
        if (!(distance > allowed)) continue;
        btTransform moved = a.getCenterOfMassTransform();
        // Only A moves, without turning, and only by the excess: a gap of 0.5 with 0.1 allowed
        // moves it 0.4 and leaves 0.1.
        moved.setOrigin(moved.getOrigin() + offset * ((distance - allowed) / distance));
        a.setCenterOfMassTransform(moved);
        world_->updateSingleAabb(&a);
    }
}

void PhysicsWorld::relinkBodies() {
    // Rebuilt whole because several joints may link the same two bodies: erasing one joint's pair
    // could unlink bodies another still holds.
    linkedBodies_.clear();
    for (auto& joint : joints_) {
        if (!joint->constraint || !joint->bodyB || joint->joint->enableCollision) continue;
        // Smaller id first, the order in which filterContacts looks pairs up.
        const int a = joint->bodyA->id, b = joint->bodyB->id;
        linkedBodies_.insert({std::min(a, b), std::max(a, b)});
    }
}

}  // namespace lanesplit
