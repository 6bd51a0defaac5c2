// The physics world: construction, and registering bodies, colliders, wheels and joints.

#include "platform/physics/bullet/PhysicsWorld.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/BulletHeap.h"
#include "platform/physics/bullet/ContactDispatcher.h"
#include "platform/physics/bullet/PhysicsWorldCommon.h"
#include "platform/physics/bullet/WheelStepper.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

using namespace physicsworld;

namespace {

// Convex parts meeting a plane are also tested turned slightly this many times, while they have
// fewer contact points than the second number (Bullet's own defaults for the multipoint test).
constexpr int kPlanePerturbations = 3;
constexpr int kPlaneMinimumPoints = 3;

// Broadphase tree nodes a ray test keeps room for: a walk holds one more than the tree is deep.
constexpr std::size_t kRayStackReserve = 256;

// Bullet's first allocation comes with its configuration: its memory goes through BulletHeap
// from then on.
std::unique_ptr<btDefaultCollisionConfiguration> makeConfiguration() {
    BulletHeap::install();
    return std::make_unique<btDefaultCollisionConfiguration>();
}

}  // namespace

PhysicsWorld::PhysicsWorld(Log& log)
    : log_(log),
      configuration_(makeConfiguration()),
      dispatcher_(std::make_unique<ContactDispatcher>(configuration_.get(), *this)),
      broadphase_(std::make_unique<CountingBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())),
      wheelStepper_(std::make_unique<WheelStepper>(*this)) {
    // Several contact points per touch from the first step, so a box lands flat on its face.
    configuration_->setPlaneConvexMultipointIterations(kPlanePerturbations, kPlaneMinimumPoints);
    dispatcher_->usePlaneContacts(*configuration_, kPlanePerturbations, kPlaneMinimumPoints);
    configuration_->setConvexConvexMultipointIterations();
    world_->setGravity(toBt(gravity_));
    // Moved static objects update their own bounds; everything that moves is active.
    world_->setForceUpdateAllAabbs(false);
    // Deeper than the broadphase trees grow in any scene: ray tests allocate nothing. Bullet's own
    // tree walk (the fast bodies' sweeps) takes its stack from the broadphase, which makes it at
    // its first use: made here instead, so that first use in a settled ride allocates nothing.
    rayStack_.reserve(kRayStackReserve);
    rayLeaves_.reserve(kRayStackReserve);
    for (int i = 0; i < broadphase_->m_rayTestStacks.size(); ++i) {
        broadphase_->m_rayTestStacks[i].reserve(static_cast<int>(kRayStackReserve));
    }
}

PhysicsWorld::~PhysicsWorld() {
    // The scene is gone by now; whatever is left registered still holds Bullet objects.
    for (auto& joint : joints_) releaseJoint(*joint);
    for (auto& collider : colliders_) {
        if (collider->object) world_->removeCollisionObject(collider->object.get());
    }
    for (auto& body : bodies_) removeBodyFromWorld(*body);
    // Nothing may reach for this world any more.
    for (auto& body : bodies_) {
        body->body->world_ = nullptr;
        body->body->record_ = nullptr;
    }
    for (auto& collider : colliders_) {
        collider->collider->world_ = nullptr;
        collider->collider->record_ = nullptr;
    }
    for (auto& joint : joints_) {
        joint->joint->world_ = nullptr;
        joint->joint->record_ = nullptr;
    }
    for (WheelCollider* wheel : wheels_) wheel->world_ = nullptr;
}

void PhysicsWorld::addBody(Rigidbody& body) {
    auto owned = std::make_unique<BodyRecord>();
    // The record lives on the heap, so this reference, the component's record_ and Bullet's user
    // pointer stay valid when bodies_ grows and moves its unique_ptrs.
    BodyRecord& record = *owned;
    record.body = &body;
    record.id = body.instanceId();
    body.world_ = this;
    body.record_ = &record;

    Transform& transform = body.transform();
    const Vector3 position = transform.position();
    const Quaternion rotation = transform.rotation();
    record.syncedPosition = position;
    record.syncedRotation = rotation;
    // No collider is attached yet, so an automatic centre starts at the pivot. rebuildCompound
    // sets the real one as solids join.
    if (body.automaticCenterOfMass_) body.centerOfMass_ = Vector3::zero();

    // The compound starts empty. rebuildCompound fills it in the order of record.solids, which is
    // what lets resolve turn a child index back into a collider.
    record.compound = std::make_unique<btCompoundShape>(true, 0);
    // There is no motion state: the start pose comes from m_startWorldTransform, and later poses
    // are read from and written to the rigid body directly.
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, record.compound.get(),
                                                  toBt(body.inertiaTensor_));
    info.m_startWorldTransform = bodyTransform(position, rotation, body.centerOfMass_);
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    info.m_restitution = 0.0f;
    info.m_linearSleepingThreshold = 0.0f;
    info.m_angularSleepingThreshold = 0.0f;
    record.rigid = std::make_unique<btRigidBody>(info);
    btRigidBody& rigid = *record.rigid;
    rigid.setUserPointer(&record);
    rigid.setUserIndex(kTagBody);
    // With world gravity disabled, Bullet does not write the world's value into this body, neither
    // when it is added nor when the world's gravity changes. updateGravity gives each body its
    // own, which is how useGravity_ can differ between bodies.
    rigid.setFlags(BT_DISABLE_WORLD_GRAVITY | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    // The body must never fall asleep: with forced bounds updates off, a step refreshes only the
    // bounds of active objects.
    rigid.setActivationState(DISABLE_DEACTIVATION);
    if (body.isKinematic_) rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    bodies_.push_back(std::move(owned));

    // Mass goes first: addBodyToWorld ends in updateGravity, and Bullet turns that acceleration
    // into a force using the mass set here.
    updateMassProperties(record);
    addBodyToWorld(record);
    updateFactors(record);
    if (!body.isKinematic_) {
        rigid.setLinearVelocity(toBt(body.velocity_));
        rigid.setAngularVelocity(toBt(body.angularVelocity_));
    }

    // Colliders already registered below this body now move with it.
    for (Collider* collider : body.gameObject().getComponentsInChildren<Collider>()) {
        ColliderRecord* colliderRecord = collider->record_;
        if (!colliderRecord || colliderRecord->body == &record) continue;
        // A collider below a nearer registered body stays with that one. For the rest, detaching
        // and attaching again moves them into this body's compound or trigger list; a mesh or
        // plane among them drops out with an error, since attachCollider refuses it.
        if (bodyFor(collider->gameObject()) != &record) continue;
        detachCollider(*colliderRecord);
        attachCollider(*colliderRecord);
    }
    ++bodyGeneration_;
}

void PhysicsWorld::removeBody(Rigidbody& body, bool notify) {
    BodyRecord* record = body.record_;
    if (!record) return;
    for (auto& joint : joints_) {
        if (joint->bodyA == record || joint->bodyB == record) releaseJoint(*joint);
    }
    std::vector<ColliderRecord*> attached = record->solids;
    attached.insert(attached.end(), record->triggers.begin(), record->triggers.end());
    removeBodyFromWorld(*record);
    btCompoundShape& compound = *record->compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    for (ColliderRecord* collider : attached) {
        if (collider->object) world_->removeCollisionObject(collider->object.get());
        collider->object.reset();
        collider->shape.reset();
        collider->mesh.reset();
        collider->body = nullptr;
        collider->childIndex = -1;
    }
    body.velocity_ = Vector3::zero();
    body.angularVelocity_ = Vector3::zero();
    body.world_ = nullptr;
    body.record_ = nullptr;
    bodies_.erase(std::remove_if(bodies_.begin(), bodies_.end(), [&](const auto& b) { return b.get() == record; }),
                  bodies_.end());
    ++bodyGeneration_;
    relinkBodies();
    if (!notify) return;
    // Colliders that stay in the simulation move to the next body up, or become static.
    for (ColliderRecord* collider : attached) {
        if (collider->collider->isActiveAndEnabled()) attachCollider(*collider);
    }
}

void PhysicsWorld::addCollider(Collider& collider) {
    // A record of a collider that left is taken again: pooled objects come and go all the time.
    std::unique_ptr<ColliderRecord> owned;
    if (spareColliders_.empty()) {
        owned = std::make_unique<ColliderRecord>();
    } else {
        owned = std::move(spareColliders_.back());
        spareColliders_.pop_back();
        *owned = ColliderRecord{};
    }
    ColliderRecord& record = *owned;
    record.collider = &collider;
    record.id = collider.instanceId();
    collider.world_ = this;
    collider.record_ = &record;
    colliders_.push_back(std::move(owned));
    // The record stays registered even when attachCollider refuses the shape, so a later
    // refreshCollider can try again.
    attachCollider(record);
}

void PhysicsWorld::removeCollider(Collider& collider, bool notify) {
    ColliderRecord* record = collider.record_;
    if (!record) return;
    // Its current pairs end now; their places stay in the buffer, marked, until the next step.
    std::vector<PairState>& pairs = currentPairs();
    std::vector<std::size_t> ended;
    for (std::size_t i = 0; i < pairCounts_[currentPairs_]; ++i) {
        PairState& pair = pairs[i];
        if (pair.ended || (pair.key.first != record->id && pair.key.second != record->id)) continue;
        pair.ended = true;
        ended.push_back(i);
    }
    if (std::erase_if(ignoredPairs_,
                      [&](const PairKey& key) { return key.first == record->id || key.second == record->id; }) > 0) {
        ++ignoredPairsDropped_;
    }
    detachCollider(*record);
    collider.world_ = nullptr;
    collider.record_ = nullptr;
    const auto at =
        std::find_if(colliders_.begin(), colliders_.end(), [&](const auto& c) { return c.get() == record; });
    if (at != colliders_.end()) {
        spareColliders_.push_back(std::move(*at));
        colliders_.erase(at);
    }
    if (!notify) return;
    for (std::size_t i : ended) deliver(EventKind::Exit, pairs[i], {});
}

void PhysicsWorld::refreshCollider(Collider& collider) {
    // Attaching reads everything again: shape, scale, trigger flag, friction and body. A solid
    // returns at the end of its body's list, so the child indices of its neighbours can change.
    if (!collider.record_) return;
    detachCollider(*collider.record_);
    attachCollider(*collider.record_);
}

void PhysicsWorld::addWheel(WheelCollider& wheel) {
    wheel.world_ = this;
    // The world's count starts at 0 and goes up, so -1 matches none of its values.
    wheel.bodyGeneration_ = -1;
    wheels_.push_back(&wheel);
}

void PhysicsWorld::removeWheel(WheelCollider& wheel) {
    eraseValue(wheels_, &wheel);
    wheel.world_ = nullptr;
    wheel.body_ = nullptr;
}

void PhysicsWorld::addJoint(Joint& joint) {
    auto owned = std::make_unique<JointRecord>();
    owned->joint = &joint;
    joint.world_ = this;
    joint.record_ = owned.get();
    joints_.push_back(std::move(owned));
}

void PhysicsWorld::removeJoint(Joint& joint) {
    JointRecord* record = joint.record_;
    if (!record) return;
    releaseJoint(*record);
    joint.world_ = nullptr;
    joint.record_ = nullptr;
    joints_.erase(std::remove_if(joints_.begin(), joints_.end(), [&](const auto& j) { return j.get() == record; }),
                  joints_.end());
    relinkBodies();
}

BodyRecord* PhysicsWorld::bodyFor(GameObject& object) const {
    for (GameObject* at = &object; at; at = at->parentObject()) {
        for (Rigidbody* body : at->getComponents<Rigidbody>()) {
            // The search starts at the object itself and takes the nearest registered body. A
            // Rigidbody without a record is skipped, so its colliders belong to the next body
            // above, or are static.
            if (body->record_) return body->record_;
        }
    }
    return nullptr;
}

BodyRecord* PhysicsWorld::bodyOf(const Collider& collider) {
    return collider.record_ ? collider.record_->body : nullptr;
}

BodyRecord* PhysicsWorld::recordOf(const Rigidbody& body) { return body.record_; }

ColliderRecord* PhysicsWorld::resolve(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    // The user index says which record type the untyped user pointer holds, so it must be checked
    // before the cast.
    if (object->getUserIndex() == kTagCollider) return static_cast<ColliderRecord*>(object->getUserPointer());
    if (object->getUserIndex() != kTagBody) return nullptr;
    const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
    // A child index is a position in solids. With three solids, 2 gives the third, while -1 or 3
    // gives null because the part cannot be told. With a single solid, any index gives that one.
    if (childIndex >= 0 && childIndex < static_cast<int>(body->solids.size())) return body->solids[childIndex];
    return body->solids.size() == 1 ? body->solids.front() : nullptr;
}

}  // namespace lanesplit
