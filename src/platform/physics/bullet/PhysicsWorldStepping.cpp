// The physics world: one step, and the sweep of fast bodies against static solids.

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/ContactDispatcher.h"
#include "platform/physics/bullet/PhysicsWorld.h"
#include "platform/physics/bullet/PhysicsWorldCommon.h"
#include "platform/physics/bullet/WheelStepper.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

using namespace physicsworld;

namespace {

// A substepped step is given this share more time, so Bullet's fixed substeps all run.
constexpr float kSubstepSpare = 1e-5f;
// No body splits a step into more than this.
constexpr int kMostSubsteps = 16;

// Room added around a body's swept bounds when looking for what its sweep must test (metres).
constexpr float kSweepSpare = 0.1f;

int depthOf(const Transform& transform) {
    int depth = 0;
    for (const Transform* at = transform.parent(); at; at = at->parent()) ++depth;
    return depth;
}

// Whether a sweep of a body moving by `motion` must look at a static part: a solid not already
// touched, and no plane it moves along or away from. A hit on a plane has the plane's normal,
// which StaticSweep refuses unless the motion goes more than the contact offset into it; half
// that leaves room for the sweep's rounding of the normal, so nothing it would take is skipped.
bool mayStop(const btCollisionObject* object, const btVector3& motion,
             std::span<const btCollisionObject* const> touched) {
    if (std::find(touched.begin(), touched.end(), object) != touched.end()) return false;
    if (object->getUserIndex() != kTagCollider) return true;
    const auto* record = static_cast<const ColliderRecord*>(object->getUserPointer());
    if (record->kind != ColliderShape::Kind::Plane) return true;
    const auto* plane = static_cast<const btStaticPlaneShape*>(record->shape.get());
    const btVector3 normal = object->getWorldTransform().getBasis() * plane->getPlaneNormal();
    return normal.dot(motion) <= -0.5f * kContactOffset;
}

// Any static part that a body's sweep must look at within a box (the broadphase's bounds).
struct SweepCandidates : btBroadphaseAabbCallback {
    SweepCandidates(const btVector3& motion, std::span<const btCollisionObject* const> touched)
        : motion(motion), touched(touched) {}
    bool process(const btBroadphaseProxy* proxy) override {
        // The broadphase goes on through every overlap whatever this returns.
        if (found || (proxy->m_collisionFilterGroup & kGroupStatic) == 0) return !found;
        found = mayStop(static_cast<const btCollisionObject*>(proxy->m_clientObject), motion, touched);
        return !found;
    }
    btVector3 motion;
    std::span<const btCollisionObject* const> touched;
    bool found = false;
};

// First static solid a body's collider meets along its motion in a step. Only surfaces moved
// into by more than the contact offset count; triggers and ignored pairs never stop it, nor
// what the body already touches.
struct StaticSweep : btCollisionWorld::ClosestConvexResultCallback {
    StaticSweep(const PhysicsWorld& world, const ColliderRecord& mover, const btVector3& motion,
                std::span<const btCollisionObject* const> touched)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), motion),
          world(world),
          mover(mover),
          motion(motion),
          touched(touched) {
        m_collisionFilterGroup = kGroupDynamic;
        m_collisionFilterMask = kGroupStatic;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        return mayStop(static_cast<const btCollisionObject*>(proxy->m_clientObject), motion, touched);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.dot(motion) >= -kContactOffset) return m_closestHitFraction;
        const ColliderRecord* hit = world.resolve(result.m_hitCollisionObject, -1);
        if (!hit || hit->trigger || world.ignored(*mover.collider, *hit->collider)) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const PhysicsWorld& world;
    const ColliderRecord& mover;
    btVector3 motion;
    std::span<const btCollisionObject* const> touched;
};

}  // namespace

void PhysicsWorld::step(float dt) {
    ++stepIndex_;
    pushTransforms(dt);
    buildPendingJoints();
    applyDrag(dt);
    wheelStepper_->step(dt);
    freezeAxes();
    recordStepVelocities();
    predictBodyBounds();
    const int substeps = substepsWanted();
    if (substeps > 1) {
        // Bullet's fixed substeps run while its clock holds a whole substep: the step is given a
        // hair long so rounding never drops the last one, and the clock is emptied after.
        world_->stepSimulation(dt * (1.0f + kSubstepSpare), substeps, dt / static_cast<float>(substeps));
        world_->stepSimulation(0.0f, 0, dt);
    } else {
        world_->stepSimulation(dt, 0, dt);
    }
    sweepFastBodies();
    projectJoints();
    freezeAxes();
    writeBack();
    wheelStepper_->updatePoses();
}

void PhysicsWorld::pushTransforms(float dt) {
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
    // A kinematic body out of Bullet's world is not placed each step (its bones' poses are a
    // seated rider's costliest reads): it takes its pose when it comes in, is let go, or gets a
    // joint built, and every step only while a joint holds it to a simulated body.
    for (auto& body : bodies_) body->holdsSimulated = false;
    for (auto& joint : joints_) {
        if (!joint->constraint || !joint->bodyB) continue;
        const bool aSimulated = !joint->bodyA->body->isKinematic_, bSimulated = !joint->bodyB->body->isKinematic_;
        joint->bodyA->holdsSimulated = joint->bodyA->holdsSimulated || bSimulated;
        joint->bodyB->holdsSimulated = joint->bodyB->holdsSimulated || aSimulated;
    }
    for (auto& body : bodies_) {
        Rigidbody& rb = *body->body;
        if (rb.isKinematic_ && !body->inWorld && !body->holdsSimulated) continue;
        Transform& transform = rb.transform();
        const Vector3 position = transform.position();
        const Quaternion rotation = transform.rotation();
        const bool moved =
            !exactlyEqual(position, body->syncedPosition) || !exactlyEqual(rotation, body->syncedRotation);
        if (moved && (!position.isFinite() || !rotation.isFinite())) {
            log_.error("Rigidbody on \"" + rb.gameObject().name() + "\": refused a pose that is not a finite number");
            transform.setPositionAndRotation(body->syncedPosition, body->syncedRotation);
        } else if (rb.isKinematic_) {
            // Bullet takes the motion from the last pose to this one as the kinematic velocity; a
            // body out of its world (placed here while a joint links it to a simulated body) gets
            // it from the pose this placed it at the step before.
            const btTransform to = bodyTransform(position, rotation, rb.centerOfMass_);
            if (!body->inWorld && (body->placedStep != stepIndex_ - 1 || !(dt > 0.0f))) {
                // Not placed in the step before: no motion to measure yet.
                body->rigid->setLinearVelocity(btVector3(0, 0, 0));
                body->rigid->setAngularVelocity(btVector3(0, 0, 0));
            } else if (!body->inWorld) {
                btRigidBody& rigid = *body->rigid;
                rigid.setLinearVelocity((to.getOrigin() - rigid.getWorldTransform().getOrigin()) / dt);
                // The turn from the last pose, the shorter way round, as a rate about its axis.
                btQuaternion turn = toBt(rotation) * toBt(body->syncedRotation).inverse();
                if (turn.getW() < 0.0f) turn = -turn;
                const btVector3 axis(turn.getX(), turn.getY(), turn.getZ());
                const btScalar half = std::atan2(axis.length(), std::min(turn.getW(), btScalar(1)));
                const btScalar length = axis.length();
                rigid.setAngularVelocity(length > 1e-9f ? axis * (2.0f * half / (length * dt)) : btVector3(0, 0, 0));
            }
            body->rigid->setWorldTransform(to);
            body->syncedPosition = position;
            body->syncedRotation = rotation;
            body->placedStep = stepIndex_;
        } else if (moved) {
            wakeBody(*body);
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

int PhysicsWorld::substepsWanted() const {
    int substeps = 1;
    for (const auto& body : bodies_) {
        const Rigidbody& rb = *body->body;
        // A sleeping body is not stepped: it asks for nothing.
        if (rb.substeps_ <= substeps || rb.isKinematic_ || sleeping(*body)) continue;
        if (body->rigid->getLinearVelocity().length() >= rb.substepSpeed_) substeps = rb.substeps_;
    }
    return std::min(substeps, kMostSubsteps);
}

void PhysicsWorld::recordStepVelocities() {
    for (auto& body : bodies_) {
        body->stepLinear = body->rigid->getLinearVelocity();
        body->stepAngular = body->rigid->getAngularVelocity();
        body->stepCenter = body->rigid->getCenterOfMassPosition();
        body->stepStart = body->rigid->getCenterOfMassTransform();
    }
}

void PhysicsWorld::predictBodyBounds() {
    for (auto& body : bodies_) {
        btRigidBody& rigid = *body->rigid;
        if (body->body->isKinematic_ || !rigid.isActive()) continue;
        giveBounds(rigid, body->bounds, rigid.getLinearVelocity());
    }
}

void PhysicsWorld::giveBounds(btCollisionObject& object, PredictedBounds& bounds, const btVector3& velocity) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    // The bounds Bullet would give it, with the contact threshold it adds.
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    btVector3 low, high;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    low -= threshold;
    high += threshold;
    if (velocity.length2() < PredictedBounds::kSpeed * PredictedBounds::kSpeed) {
        if (!bounds.active) return;
        // Slowed down: back to the tight leaf Bullet's own updates would have kept (its updates
        // only ever widen a leaf).
        bounds.active = false;
        auto& broadphase = static_cast<btDbvtBroadphase&>(*world_->getBroadphase());
        auto& leafProxy = static_cast<btDbvtProxy&>(*proxy);
        if (leafProxy.stage == btDbvtBroadphase::STAGECOUNT) return;  // in the fixed set, never predicted
        btDbvtVolume tight = btDbvtVolume::FromMM(low, high);
        broadphase.m_sets[0].update(leafProxy.leaf, tight);
        leafProxy.m_aabbMin = low;
        leafProxy.m_aabbMax = high;
        return;
    }
    auto inside = [&](const btVector3& a, const btVector3& b) {
        return bounds.low.x() <= a.x() && bounds.low.y() <= a.y() && bounds.low.z() <= a.z() &&
               b.x() <= bounds.high.x() && b.y() <= bounds.high.y() && b.z() <= bounds.high.z();
    };
    if (bounds.active && inside(low, high)) return;
    const btVector3 travel = velocity * PredictedBounds::kLookAhead;
    const btVector3 spare(PredictedBounds::kSpare, PredictedBounds::kSpare, PredictedBounds::kSpare);
    low -= spare;
    high += spare;
    for (int axis = 0; axis < 3; ++axis) {
        if (travel[axis] < 0.0f) low[axis] += travel[axis];
        else high[axis] += travel[axis];
    }
    bounds.low = low;
    bounds.high = high;
    bounds.active = true;
    world_->getBroadphase()->setAabb(proxy, low, high, world_->getDispatcher());
}

void PhysicsWorld::sweepFastBodies() {
    fastBodies_.clear();
    for (auto& body : bodies_) {
        if (body->body->isKinematic_ || body->solids.empty()) continue;
        const btRigidBody& rigid = *body->rigid;
        const btVector3 motion = rigid.getCenterOfMassPosition() - body->stepStart.getOrigin();
        if (motion.length2() <= rigid.getCcdSquareMotionThreshold()) continue;
        body->sweepStep = stepIndex_;
        body->touchedCount = 0;
        fastBodies_.push_back(body.get());
    }
    if (fastBodies_.empty()) return;
    // Surfaces a fast body already touches were in this step's contacts; a sweep starting on them
    // would only stop a body sliding along them. Two passes over the manifolds hand each fast body
    // its own run of one shared list: the first counts them, the second fills the runs.
    auto sweeping = [this](const btCollisionObject* object) -> BodyRecord* {
        if (object->getUserIndex() != kTagBody) return nullptr;
        auto* body = static_cast<BodyRecord*>(object->getUserPointer());
        return body->sweepStep == stepIndex_ ? body : nullptr;
    };
    auto forEachTouch = [&](auto&& touch) {
        for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
            const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
            if (manifold->getNumContacts() == 0) continue;
            if (BodyRecord* body = sweeping(manifold->getBody0())) touch(*body, manifold->getBody1());
            if (BodyRecord* body = sweeping(manifold->getBody1())) touch(*body, manifold->getBody0());
        }
    };
    forEachTouch([](BodyRecord& body, const btCollisionObject*) { ++body.touchedCount; });
    std::size_t total = 0;
    for (BodyRecord* body : fastBodies_) {
        body->touchedBegin = total;
        total += body->touchedCount;
        body->touchedCount = 0;
    }
    sweepTouched_.resize(std::max(sweepTouched_.size(), total));
    forEachTouch([this](BodyRecord& body, const btCollisionObject* other) {
        sweepTouched_[body.touchedBegin + body.touchedCount++] = other;
    });
    for (BodyRecord* body : fastBodies_) {
        const std::span<const btCollisionObject* const> touched(sweepTouched_.data() + body->touchedBegin,
                                                                body->touchedCount);
        btRigidBody& rigid = *body->rigid;
        const btVector3 from = body->stepStart.getOrigin();
        const btVector3 motion = rigid.getCenterOfMassPosition() - from;
        // Most fast bodies meet nothing new: the swept bounds of the whole body (with room to
        // spare) tell that before any part is swept.
        btVector3 low, high;
        body->compound->getAabb(body->stepStart, low, high);
        const btVector3 spare(kSweepSpare, kSweepSpare, kSweepSpare);
        low.setMin(low + motion);
        high.setMax(high + motion);
        SweepCandidates candidates(motion, touched);
        broadphase_->aabbTest(low - spare, high + spare, candidates);
        if (!candidates.found) continue;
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
    // Parents first, so a child body's pose is not moved again by its parent's; bodies at one
    // depth in registration order.
    writeOrder_.clear();
    bool nested = false;
    for (auto& body : bodies_) {
        if (body->body->isKinematic_) continue;
        const int depth = depthOf(body->body->transform());
        nested = nested || depth > 0;
        writeOrder_.emplace_back(depth, body.get());
    }
    if (nested) {
        // Insertion sort: stable, and allocates nothing.
        for (std::size_t i = 1; i < writeOrder_.size(); ++i) {
            const auto entry = writeOrder_[i];
            std::size_t j = i;
            for (; j > 0 && writeOrder_[j - 1].first > entry.first; --j) writeOrder_[j] = writeOrder_[j - 1];
            writeOrder_[j] = entry;
        }
    }
    for (auto& [depth, body] : writeOrder_) {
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
