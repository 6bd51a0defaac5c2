/*
 * Holds a body's settings and passes changes on to the physics world while the body has a record
 * there. Whether record_ is set decides most paths: with it, velocities are read from and written
 * to Bullet; without it, they wait in the component's own fields, and forces and torques are
 * dropped. Enabling joins the world and disabling leaves it, but world_ and record_ are not
 * assigned here: PhysicsWorld, a friend of the class, manages them. Non-finite floats and vectors
 * given to the setters and force calls are refused before they change anything.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/physics/MassProperties.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Refusal.h"
#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/PhysicsWorld.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

Rigidbody::~Rigidbody() {
    // A body still in a world when it is destroyed is taken out here, so the world does not go on
    // using a dead component.
    if (world_) world_->removeBody(*this, false);
}

bool Rigidbody::refuse(const char* what, bool finite) { return refuseValue(*this, what, finite, refusal_); }

void Rigidbody::onEnable() {
    flushRefusal(*this, refusal_);
    engine().service<Physics>().world().addBody(*this);
}

void Rigidbody::onDisable() {
    if (world_) world_->removeBody(*this, true);
}

void Rigidbody::visitFields(FieldVisitor& v) {
    v.field("mass", mass_);
    v.field("drag", drag_);
    v.field("angularDrag", angularDrag_);
    v.field("substeps", substeps_);
    v.field("substepSpeed", substepSpeed_);
    v.field("automaticCenterOfMass", automaticCenterOfMass_);
    v.field("centerOfMass", centerOfMass_);
    v.field("automaticInertiaTensor", automaticInertiaTensor_);
    v.field("inertiaTensor", inertiaTensor_);
    v.field("useGravity", useGravity_);
    v.field("isKinematic", isKinematic_);
    v.field("interpolation", interpolation_);
    v.field("constraints", constraints_);
}

Vector3 Rigidbody::velocity() const { return record_ ? fromBt(record_->rigid->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(Vector3 velocity) {
    if (refuse("velocity", velocity.isFinite())) return;
    // Out of the world the value is kept even for a kinematic body; in the world a kinematic body
    // ignores it, since it follows its transform. Waking comes first because Bullet does not move
    // a sleeping body, whatever its velocity.
    if (!record_) {
        velocity_ = velocity;
    } else if (!isKinematic_) {
        wakeUp();
        record_->rigid->setLinearVelocity(toBt(velocity));
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return record_ ? fromBt(record_->rigid->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 angularVelocity) {
    if (refuse("angular velocity", angularVelocity.isFinite())) return;
    if (!record_) {
        angularVelocity_ = angularVelocity;
    } else if (!isKinematic_) {
        wakeUp();
        record_->rigid->setAngularVelocity(toBt(angularVelocity));
    }
}

void Rigidbody::sleep() {
    if (record_ && !isKinematic_) world_->sleepBody(*record_);
}

void Rigidbody::wakeUp() {
    if (record_) world_->wakeBody(*record_);
}

bool Rigidbody::isSleeping() const { return record_ && PhysicsWorld::sleeping(*record_); }

Vector3 Rigidbody::getPointVelocity(Vector3 worldPoint) const {
    // Velocity of the centre plus spin cross arm: a spin of (0, 2, 0) rad/s and a point 1 m along
    // x from the centre add (0, 0, -2) m/s.
    if (!record_) return velocity_ + Vector3::cross(angularVelocity_, worldPoint - worldCenterOfMass());
    const btRigidBody& rigid = *record_->rigid;
    // Despite its name, the Bullet call wants the offset from the centre of mass in world axes, so
    // no rotation is undone here.
    return fromBt(rigid.getVelocityInLocalPoint(toBt(worldPoint) - rigid.getCenterOfMassPosition()));
}

void Rigidbody::setMass(float mass) {
    // Zero is refused too, as Bullet treats a body of zero mass as static.
    if (refuse("mass", std::isfinite(mass) && mass > 0.0f)) return;
    mass_ = mass;
    if (!record_) return;
    // An automatic tensor depends on the mass, so it is measured again before both go to Bullet; a
    // tensor set by hand stays as it is.
    if (automaticInertiaTensor_) world_->refreshInertia(*record_);
    world_->updateMassProperties(*record_);
}

void Rigidbody::setDrag(float drag) {
    if (refuse("drag", std::isfinite(drag))) return;
    // Negative drag becomes 0, as it would speed the body up: -10 with a 0.02 s step would
    // multiply the velocity by 1 / (1 - 0.2) = 1.25.
    drag_ = drag < 0.0f ? 0.0f : drag;
}

void Rigidbody::setAngularDrag(float angularDrag) {
    if (refuse("angular drag", std::isfinite(angularDrag))) return;
    angularDrag_ = angularDrag < 0.0f ? 0.0f : angularDrag;
}

void Rigidbody::setSubsteps(int substeps) { substeps_ = std::max(substeps, 1); }

void Rigidbody::setSubstepSpeed(float speed) {
    if (refuse("substep speed", std::isfinite(speed))) return;
    substepSpeed_ = std::max(speed, 0.0f);
}

void Rigidbody::setCenterOfMass(Vector3 localCenter) {
    if (refuse("centre of mass", localCenter.isFinite())) return;
    automaticCenterOfMass_ = false;
    if (record_) world_->moveCenterOfMass(*record_, localCenter);
    else centerOfMass_ = localCenter;
}

void Rigidbody::resetCenterOfMass() {
    // Out of the world only the flag changes here, and centerOfMass_ keeps its last value.
    automaticCenterOfMass_ = true;
    if (record_) world_->refreshCenterOfMass(*record_);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // A kinematic body whose record is not in the world takes its centre from the transform it
    // follows; any other recorded body uses Bullet's.
    if (record_ && (record_->inWorld || !isKinematic_)) return fromBt(record_->rigid->getCenterOfMassPosition());
    return transform().transformPoint(centerOfMass_);
}

Vector3 Rigidbody::inertiaTensor() const {
    // Out of the world an automatic tensor has not been measured yet: a body built under an
    // inactive parent reads what joining the world will give it, not the placeholder.
    if (!record_ && automaticInertiaTensor_) return MassProperties::inertiaOutOfWorld(*this);
    return inertiaTensor_;
}

void Rigidbody::setInertiaTensor(Vector3 inertia) {
    // Each moment must be above 0: Bullet reads a zero moment as infinite resistance, and the body
    // would not turn about that axis.
    if (refuse("inertia tensor", inertia.isFinite() && inertia.x > 0.0f && inertia.y > 0.0f && inertia.z > 0.0f)) {
        return;
    }
    automaticInertiaTensor_ = false;
    inertiaTensor_ = inertia;
    if (record_) world_->updateMassProperties(*record_);
}

void Rigidbody::resetInertiaTensor() {
    automaticInertiaTensor_ = true;
    // Nothing to measure yet: with the flag set, inertiaTensor() works the value out on each call
    // until the body has a record.
    if (!record_) return;
    world_->refreshInertia(*record_);
    world_->updateMassProperties(*record_);
}

void Rigidbody::setUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    if (record_) world_->updateGravity(*record_);
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (record_) world_->updateMotionType(*record_);
}

void Rigidbody::setConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    if (record_) world_->updateFactors(*record_);
}

void Rigidbody::setFreezeRotation(bool freeze) {
    const int rotation = static_cast<int>(RigidbodyConstraints::FreezeRotation);
    // Only the three rotation bits change, and position freezes survive: releasing rotation from
    // FreezeAll gives 126 & ~112 = 14, which is FreezePosition; freezing it on FreezePositionX
    // gives 2 | 112 = 114.
    const int kept = static_cast<int>(constraints_) & ~rotation;
    setConstraints(static_cast<RigidbodyConstraints>(freeze ? kept | rotation : kept));
}

Vector3 Rigidbody::position() const {
    // With a record the pose comes from the simulation rather than the transform. Bullet places a
    // body's frame at its centre of mass, so the world has to convert it to the object's pose.
    if (!record_) return transform().position();
    Vector3 position;
    Quaternion rotation;
    world_->objectPose(*record_, position, rotation);
    return position;
}

Quaternion Rigidbody::rotation() const {
    if (!record_) return transform().rotation();
    Vector3 position;
    Quaternion rotation;
    world_->objectPose(*record_, position, rotation);
    return rotation;
}

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
    if (refuse("force", force.isFinite())) return;
    // Unlike a velocity, a force given while the body is out of the world is not held for later.
    if (!record_ || isKinematic_) return;
    wakeUp();
    btRigidBody& rigid = *record_->rigid;
    const btVector3 f = toBt(force);
    // Forces add up in Bullet and act over the next step, while impulses change the velocity at
    // once. The mass-free modes multiply by the mass to cancel Bullet's division: for 200 kg, a
    // VelocityChange of 3 m/s becomes an impulse of 600 N s.
    switch (mode) {
        case ForceMode::Force:
            rigid.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            rigid.applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            rigid.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            rigid.applyCentralImpulse(f * mass_);
            break;
    }
}

void Rigidbody::addRelativeForce(Vector3 localForce, ForceMode mode) {
    if (refuse("force", localForce.isFinite())) return;
    // The simulated rotation turns the local vector into world axes; addForce then drops it if the
    // body is kinematic or has no record.
    addForce(rotation() * localForce, mode);
}

void Rigidbody::addTorque(Vector3 torque, ForceMode mode) {
    if (refuse("torque", torque.isFinite())) return;
    if (!record_ || isKinematic_) return;
    wakeUp();
    btRigidBody& rigid = *record_->rigid;
    btVector3 t = toBt(torque);
    // The mass-free modes scale by the inertia about the torque's axis, as a change of spin.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Inverting the inverse world tensor gives the inertia itself, so Bullet's later division
        // returns the requested change: with 5 kg m^2 about the axis, 2 rad/s^2 needs 10 N m.
        t = rigid.getInvInertiaTensorWorld().inverse() * t;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) rigid.applyTorque(t);
    else rigid.applyTorqueImpulse(t);
}

void Rigidbody::addRelativeTorque(Vector3 localTorque, ForceMode mode) {
    if (refuse("torque", localTorque.isFinite())) return;
    addTorque(rotation() * localTorque, mode);
}

void Rigidbody::addForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode) {
    if (refuse("force", force.isFinite() && worldPosition.isFinite())) return;
    if (!record_ || isKinematic_) return;
    wakeUp();
    btRigidBody& rigid = *record_->rigid;
    // Bullet takes the point as an offset from the centre of mass in world axes and adds the
    // torque arm cross force: 10 N along z applied 1 m along x gives -10 N m about y.
    const btVector3 arm = toBt(worldPosition) - rigid.getCenterOfMassPosition();
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force:
            rigid.applyForce(f, arm);
            break;
        // The mass-free modes scale by mass alone, so the centre's change is independent of mass,
        // but the spin that comes with it still depends on the inertia.
        case ForceMode::Acceleration:
            rigid.applyForce(f * mass_, arm);
            break;
        case ForceMode::Impulse:
            rigid.applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            rigid.applyImpulse(f * mass_, arm);
            break;
    }
}

}  // namespace lanesplit
