// The physics world: rigid bodies and the settings that must reach Bullet.

#include <algorithm>

#include "platform/physics/MassProperties.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/ContactDispatcher.h"
#include "platform/physics/bullet/PhysicsWorld.h"
#include "platform/physics/bullet/PhysicsWorldCommon.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

using namespace physicsworld;

// Bullet places a body by its centre of mass, the scene by its pivot. The centre is turned with
// the object and added: a pivot at (10, 0, 0), half a turn about Y and a local centre of (0, 0, 1)
// give an origin of (10, 0, -1).
btTransform PhysicsWorld::bodyTransform(Vector3 objectPosition, Quaternion objectRotation, Vector3 center) const {
    const btQuaternion rotation = toBt(objectRotation);
    return btTransform(rotation, toBt(objectPosition) + quatRotate(rotation, toBt(center)));
}

void PhysicsWorld::takeObjectPose(BodyRecord& body, bool carried) {
    Rigidbody& rb = *body.body;
    Transform& transform = rb.transform();
    const Vector3 position = transform.position();
    const Quaternion rotation = transform.rotation();
    if (!position.isFinite() || !rotation.isFinite()) return;
    btRigidBody& rigid = *body.rigid;
    rigid.setCenterOfMassTransform(bodyTransform(position, rotation, rb.centerOfMass_));
    body.syncedPosition = position;
    body.syncedRotation = rotation;
    if (!carried) return;
    // The motion of the nearest simulated body it hangs under, at its centre; none: at rest.
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    for (GameObject* at = rb.gameObject().parentObject(); at;) {
        BodyRecord* carrier = bodyFor(*at);
        if (!carrier) break;
        if (!carrier->body->isKinematic_) {
            const btRigidBody& c = *carrier->rigid;
            angular = c.getAngularVelocity();
            linear = c.getVelocityInLocalPoint(rigid.getCenterOfMassPosition() - c.getCenterOfMassPosition());
            break;
        }
        at = carrier->body->gameObject().parentObject();
    }
    rigid.setLinearVelocity(linear);
    rigid.setAngularVelocity(angular);
}

void PhysicsWorld::objectPose(const BodyRecord& body, Vector3& position, Quaternion& rotation) const {
    if (!body.inWorld && body.body->isKinematic_) {
        // Not placed in Bullet each step: its object's pose is its own.
        position = body.body->transform().position();
        rotation = body.body->transform().rotation();
        return;
    }
    const btTransform& t = body.rigid->getCenterOfMassTransform();
    const btQuaternion q = t.getRotation();
    rotation = fromBt(q);
    position = fromBt(t.getOrigin() - quatRotate(q, toBt(body.body->centerOfMass_)));
}

void PhysicsWorld::addBodyToWorld(BodyRecord& body) {
    body.bounds.active = false;
    const bool kinematic = body.body->isKinematic_;
    updateGravity(body);
    if (kinematic && body.solids.empty()) return;
    world_->addRigidBody(body.rigid.get(), kinematic ? kGroupKinematic : kGroupDynamic,
                         kinematic ? kMaskKinematic : kMaskAll);
    body.inWorld = true;
}

void PhysicsWorld::removeBodyFromWorld(BodyRecord& body) {
    if (!body.inWorld) return;
    world_->removeRigidBody(body.rigid.get());
    body.inWorld = false;
}

// Drops the cached contacts and algorithms of the object's pairs. The pairs themselves stay and
// get new ones in the next narrow phase. An object outside the broadphase has no proxy, and
// nothing happens.
void PhysicsWorld::cleanPairs(btCollisionObject& object) {
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle()) {
        world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
    }
}

void PhysicsWorld::rebuildCompound(BodyRecord& body) {
    Rigidbody& rb = *body.body;
    Vector3 position;
    Quaternion rotation;
    objectPose(body, position, rotation);
    const Vector3 oldCenter = rb.centerOfMass_;
    if (rb.automaticCenterOfMass_) rb.centerOfMass_ = MassProperties::centroid(body.solids);

    btCompoundShape& compound = *body.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    const btTransform toCenter(btQuaternion::getIdentity(), -toBt(rb.centerOfMass_));
    for (std::size_t i = 0; i < body.solids.size(); ++i) {
        body.solids[i]->childIndex = static_cast<int>(i);
        compound.addChildShape(toCenter * body.solids[i]->inBody, body.solids[i]->shape.get());
    }
    compound.recalculateLocalAabb();
    // Continuous collision for fast bodies: a move of more than half the thinnest part in one step
    // is swept, so a falling or speeding body does not sink deep into (or pass) what it meets.
    // Bullet sweeps only convex bodies, never a compound, so the sweep itself is sweepFastBodies.
    float thinnest = 0.0f;
    for (const ColliderRecord* solid : body.solids) {
        const Vector3 d = solid->dimensions;
        float size = d.x;
        if (solid->kind == ColliderShape::Kind::Box) size = std::min(d.x, std::min(d.y, d.z)) * 0.5f;
        thinnest = thinnest == 0.0f ? size : std::min(thinnest, size);
    }
    body.rigid->setCcdMotionThreshold(thinnest * 0.5f);
    float friction = 0.0f;
    for (const ColliderRecord* solid : body.solids) friction += solid->friction / float(body.solids.size());
    body.rigid->setFriction(body.solids.empty() ? 0.6f : friction);

    if (rb.automaticInertiaTensor_) refreshInertia(body);
    updateMassProperties(body);
    if (!exactlyEqual(oldCenter, rb.centerOfMass_)) {
        const Vector3 newCenter = rb.centerOfMass_;
        rb.centerOfMass_ = oldCenter;
        moveCenterOfMass(body, newCenter);
    }
    if (body.rigid->getBroadphaseHandle()) {
        world_->updateSingleAabb(body.rigid.get());
        // Child indices changed: cached contact points name the old ones.
        cleanPairs(*body.rigid);
    }
    // A kinematic body that lost its last solid leaves Bullet's world; one given its first comes in.
    if (rb.isKinematic_ && body.solids.empty()) {
        removeBodyFromWorld(body);
    } else if (!body.inWorld) {
        if (rb.isKinematic_) takeObjectPose(body, false);
        addBodyToWorld(body);
    }
}

void PhysicsWorld::moveCenterOfMass(BodyRecord& body, Vector3 localCenter) {
    Rigidbody& rb = *body.body;
    Vector3 position;
    Quaternion rotation;
    objectPose(body, position, rotation);
    const btVector3 shift = quatRotate(toBt(rotation), toBt(localCenter - rb.centerOfMass_));
    rb.centerOfMass_ = localCenter;
    btCompoundShape& compound = *body.compound;
    const btTransform toCenter(btQuaternion::getIdentity(), -toBt(localCenter));
    for (std::size_t i = 0; i < body.solids.size(); ++i) {
        // Needs one child per solid in the same order, as rebuildCompound leaves them. The false
        // puts off the bounds, which are recalculated once after the loop.
        compound.updateChildTransform(static_cast<int>(i), toCenter * body.solids[i]->inBody, false);
    }
    compound.recalculateLocalAabb();
    btRigidBody& rigid = *body.rigid;
    // The material keeps its motion: the new centre moves as that point of the body did.
    rigid.setLinearVelocity(rigid.getLinearVelocity() + rigid.getAngularVelocity().cross(shift));
    rigid.setCenterOfMassTransform(bodyTransform(position, rotation, localCenter));
    if (rigid.getBroadphaseHandle()) world_->updateSingleAabb(&rigid);
    // Joint pivots are measured from the centre of mass, so constraints built around the old
    // centre no longer fit.
    for (auto& joint : joints_) {
        if (joint->bodyA == &body || joint->bodyB == &body) releaseJoint(*joint);
    }
}

void PhysicsWorld::refreshCenterOfMass(BodyRecord& body) {
    moveCenterOfMass(body, MassProperties::centroid(body.solids));
}

void PhysicsWorld::refreshInertia(BodyRecord& body) {
    Rigidbody& rb = *body.body;
    // Changes only the component's value; updateMassProperties must follow before Bullet sees it.
    // The tensor is taken about the solids' centroid, even when a different centre of mass has
    // been set.
    rb.inertiaTensor_ = MassProperties::inertia(body.solids, rb.mass_, MassProperties::centroid(body.solids));
}

void PhysicsWorld::updateMassProperties(BodyRecord& body) {
    Rigidbody& rb = *body.body;
    btRigidBody& rigid = *body.rigid;
    if (rb.isKinematic_) {
        // Zero mass means immovable to Bullet: contacts and forces do not push a kinematic body.
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        const Vector3 inertia = rb.inertiaTensor_;
        // Bullet reads a zero inertia as an axis that cannot turn, so each component is kept at
        // 1e-6 or more.
        rigid.setMassProps(
            rb.mass_, btVector3(std::max(inertia.x, 1e-6f), std::max(inertia.y, 1e-6f), std::max(inertia.z, 1e-6f)));
    }
    // setMassProps changes only the local inverse inertia; this brings the world-space tensor into
    // line with it.
    rigid.updateInertiaTensor();
}

void PhysicsWorld::updateMotionType(BodyRecord& body) {
    Rigidbody& rb = *body.body;
    btRigidBody& rigid = *body.rigid;
    // Out of Bullet's world it was kinematic and not placed: let go, it takes its pose and the
    // motion of what carried it.
    const bool wasOut = !body.inWorld;
    removeBodyFromWorld(body);
    if (wasOut && !rb.isKinematic_) takeObjectPose(body, true);
    int flags = rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid.setCollisionFlags(flags);
    if (rb.isKinematic_) {
        body.syncedPosition = rb.transform().position();
        body.syncedRotation = rb.transform().rotation();
    }
    updateMassProperties(body);
    wakeBody(body);
    // A body let go keeps the velocity it was being moved with.
    addBodyToWorld(body);
}

void PhysicsWorld::sleepBody(BodyRecord& body) {
    btRigidBody& rigid = *body.rigid;
    rigid.setLinearVelocity(btVector3(0, 0, 0));
    rigid.setAngularVelocity(btVector3(0, 0, 0));
    rigid.forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::wakeBody(BodyRecord& body) {
    // Bodies never fall asleep by themselves; only sleepBody puts one to sleep, and Bullet wakes an
    // island a moving body reaches into its own active state, which this also undoes.
    if (body.rigid->getActivationState() != DISABLE_DEACTIVATION)
        body.rigid->forceActivationState(DISABLE_DEACTIVATION);
}

bool PhysicsWorld::sleeping(const BodyRecord& body) { return body.rigid->getActivationState() == ISLAND_SLEEPING; }

void PhysicsWorld::updateGravity(BodyRecord& body) {
    body.rigid->setGravity(body.body->useGravity_ ? toBt(gravity_) : btVector3(0, 0, 0));
}

void PhysicsWorld::updateFactors(BodyRecord& body) {
    const RigidbodyConstraints c = body.body->constraints_;
    // A factor of 0 locks a world axis and 1 leaves it free: freezing positions X and Z gives (0,
    // 1, 0).
    auto free = [c](RigidbodyConstraints flag) { return hasFlag(c, flag) ? 0.0f : 1.0f; };
    body.rigid->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                          free(RigidbodyConstraints::FreezePositionY),
                                          free(RigidbodyConstraints::FreezePositionZ)));
    body.rigid->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                           free(RigidbodyConstraints::FreezeRotationY),
                                           free(RigidbodyConstraints::FreezeRotationZ)));
}

void PhysicsWorld::setGravity(Vector3 gravity) {
    gravity_ = gravity;
    world_->setGravity(toBt(gravity));
    // The bodies disable world gravity, so the call above does not reach them and each is updated
    // here.
    for (auto& body : bodies_) updateGravity(*body);
}

}  // namespace lanesplit
