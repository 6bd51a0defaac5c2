// The physics world: one step, and the sweep of fast bodies against static solids.

#include "platform/physics/bullet/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/ContactDispatcher.h"
#include "platform/physics/bullet/PhysicsWorldCommon.h"
#include "platform/physics/bullet/WheelStepper.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

using namespace physicsworld;

namespace {

int depthOf(const Transform& transform) {
    int depth = 0;
    for (const Transform* at = transform.parent(); at; at = at->parent()) ++depth;
    return depth;
}

// First static solid a body's collider meets along its motion in a step. Only surfaces moved
// into by more than the contact offset count; triggers and ignored pairs never stop it.
struct StaticSweep : btCollisionWorld::ClosestConvexResultCallback {
    StaticSweep(const PhysicsWorld& world, const ColliderRecord& mover, const btVector3& motion,
                const std::set<const btCollisionObject*>& touched)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), motion),
          world(world),
          mover(mover),
          motion(motion),
          touched(touched) {
        m_collisionFilterGroup = kGroupDynamic;
        m_collisionFilterMask = kGroupStatic;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (touched.count(static_cast<const btCollisionObject*>(proxy->m_clientObject)) > 0) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.dot(motion) >= -kContactOffset) return m_closestHitFraction;
        const ColliderRecord* hit = world.resolve(result.m_hitCollisionObject, -1);
        if (!hit || hit->trigger || world.ignored(*mover.collider, *hit->collider)) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const PhysicsWorld& world;
    const ColliderRecord& mover;
    btVector3 motion;
    const std::set<const btCollisionObject*>& touched;
};

}  // namespace

void PhysicsWorld::step(float dt) {
    ++stepIndex_;
    pushTransforms();
    buildPendingJoints();
    applyDrag(dt);
    wheelStepper_->step(dt);
    freezeAxes();
    recordStepVelocities();
    world_->stepSimulation(dt, 0, dt);
    sweepFastBodies();
    freezeAxes();
    writeBack();
    wheelStepper_->updatePoses();
}

void PhysicsWorld::pushTransforms() {
    for (auto& record : colliders_) {
        if (record->body || !record->object) continue;
        Transform& transform = record->collider->transform();
        const Vector3 position = transform.position();
        const Quaternion rotation = transform.rotation();
        if (exactlyEqual(position, record->pushedPosition) && exactlyEqual(rotation, record->pushedRotation)) continue;
        if (!position.isFinite() || !rotation.isFinite()) {
            log_.error(record->collider->typeName() + " on \"" + record->collider->gameObject().name() +
                       "\": refused a pose that is not a finite number");
            transform.setPositionAndRotation(record->pushedPosition, record->pushedRotation);
            continue;
        }
        record->pushedPosition = position;
        record->pushedRotation = rotation;
        record->object->setWorldTransform(toBt(position, rotation) * record->shapeOffset);
        world_->updateSingleAabb(record->object.get());
    }
    for (auto& body : bodies_) {
        Rigidbody& rb = *body->body;
        Transform& transform = rb.transform();
        const Vector3 position = transform.position();
        const Quaternion rotation = transform.rotation();
        const bool moved = !exactlyEqual(position, body->syncedPosition) || !exactlyEqual(rotation, body->syncedRotation);
        if (moved && (!position.isFinite() || !rotation.isFinite())) {
            log_.error("Rigidbody on \"" + rb.gameObject().name() + "\": refused a pose that is not a finite number");
            transform.setPositionAndRotation(body->syncedPosition, body->syncedRotation);
        } else if (rb.isKinematic_) {
            // Bullet takes the motion from the last pose to this one as the kinematic velocity.
            body->rigid->setWorldTransform(bodyTransform(position, rotation, rb.centerOfMass_));
            body->syncedPosition = position;
            body->syncedRotation = rotation;
        } else if (moved) {
            body->rigid->setCenterOfMassTransform(bodyTransform(position, rotation, rb.centerOfMass_));
            world_->updateSingleAabb(body->rigid.get());
            body->syncedPosition = position;
            body->syncedRotation = rotation;
        }
        for (ColliderRecord* trigger : body->triggers) placeTrigger(*body, *trigger);
    }
}

void PhysicsWorld::applyDrag(float dt) {
    for (auto& body : bodies_) {
        Rigidbody& rb = *body->body;
        if (rb.isKinematic_) continue;
        btRigidBody& rigid = *body->rigid;
        rigid.setLinearVelocity(rigid.getLinearVelocity() * (1.0f / (1.0f + rb.drag_ * dt)));
        rigid.setAngularVelocity(rigid.getAngularVelocity() * (1.0f / (1.0f + rb.angularDrag_ * dt)));
    }
}

void PhysicsWorld::freezeAxes() {
    for (auto& body : bodies_) {
        if (body->body->constraints_ == RigidbodyConstraints::None || body->body->isKinematic_) continue;
        btRigidBody& rigid = *body->rigid;
        rigid.setLinearVelocity(rigid.getLinearVelocity() * rigid.getLinearFactor());
        rigid.setAngularVelocity(rigid.getAngularVelocity() * rigid.getAngularFactor());
    }
}

void PhysicsWorld::recordStepVelocities() {
    for (auto& body : bodies_) {
        body->stepLinear = body->rigid->getLinearVelocity();
        body->stepAngular = body->rigid->getAngularVelocity();
        body->stepCenter = body->rigid->getCenterOfMassPosition();
        body->stepStart = body->rigid->getCenterOfMassTransform();
    }
}

void PhysicsWorld::sweepFastBodies() {
    for (auto& body : bodies_) {
        if (body->body->isKinematic_ || body->solids.empty()) continue;
        btRigidBody& rigid = *body->rigid;
        const btVector3 from = body->stepStart.getOrigin();
        const btVector3 motion = rigid.getCenterOfMassPosition() - from;
        if (motion.length2() <= rigid.getCcdSquareMotionThreshold()) continue;
        // Surfaces the body already touches were in this step's contacts; a sweep starting on them
        // would only stop a body sliding along them.
        std::set<const btCollisionObject*> touched;
        for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
            const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
            if (manifold->getNumContacts() == 0) continue;
            if (manifold->getBody0() == &rigid) touched.insert(manifold->getBody1());
            else if (manifold->getBody1() == &rigid) touched.insert(manifold->getBody0());
        }
        float fraction = 1.0f;
        btVector3 normal(0, 0, 0);
        for (const ColliderRecord* solid : body->solids) {
            const auto* convex = dynamic_cast<const btConvexShape*>(solid->shape.get());
            if (!convex) continue;
            const btTransform start = body->stepStart * body->compound->getChildTransform(solid->childIndex);
            btTransform end = start;
            end.setOrigin(start.getOrigin() + motion);
            StaticSweep sweep(*this, *solid, motion, touched);
            world_->convexSweepTest(convex, start, end, sweep);
            if (sweep.m_closestHitFraction < fraction) {
                fraction = sweep.m_closestHitFraction;
                normal = sweep.m_hitNormalWorld;
            }
        }
        if (fraction >= 1.0f) continue;
        // Stopped just inside the surface it first meets, velocity kept: the next step's contacts
        // (which only see overlaps) take the hit as a hit.
        const btScalar into = -normal.dot(motion);
        fraction = std::min(1.0f, fraction + kContactOffset / std::max(into, kContactOffset));
        btTransform stopped = rigid.getCenterOfMassTransform();
        stopped.setOrigin(from + motion * fraction);
        rigid.setCenterOfMassTransform(stopped);
        world_->updateSingleAabb(&rigid);
    }
}

void PhysicsWorld::writeBack() {
    // Parents first, so a child body's pose is not moved again by its parent's.
    std::vector<std::pair<int, BodyRecord*>> order;
    order.reserve(bodies_.size());
    bool nested = false;
    for (auto& body : bodies_) {
        if (body->body->isKinematic_) continue;
        const int depth = depthOf(body->body->transform());
        nested = nested || depth > 0;
        order.emplace_back(depth, body.get());
    }
    if (nested) {
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    for (auto& [depth, body] : order) {
        Vector3 position;
        Quaternion rotation;
        objectPose(*body, position, rotation);
        if (!position.isFinite() || !rotation.isFinite()) continue;
        Transform& transform = body->body->transform();
        transform.setPositionAndRotation(position, rotation);
        body->syncedPosition = transform.position();
        body->syncedRotation = transform.rotation();
    }
}

}  // namespace lanesplit
