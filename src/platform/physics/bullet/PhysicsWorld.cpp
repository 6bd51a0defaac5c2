#include "platform/physics/bullet/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/bullet/BoundedPlaneShape.h"
#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/bullet/ContactDispatcher.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MassProperties.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/bullet/WheelStepper.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

// What a Bullet collision object stands for (its user pointer's type).
constexpr int kTagBody = 1;
constexpr int kTagCollider = 2;

// Broadphase groups: static parts never pair with each other, kinematic bodies only meet dynamic
// bodies and triggers.
constexpr int kGroupDynamic = 1 << 6;
constexpr int kGroupKinematic = 1 << 7;
constexpr int kGroupStatic = 1 << 8;
constexpr int kGroupStaticTrigger = 1 << 9;
constexpr int kGroupMovingTrigger = 1 << 10;
constexpr int kMaskAll = -1;
constexpr int kMaskKinematic = kGroupDynamic | kGroupStaticTrigger | kGroupMovingTrigger;
constexpr int kMaskStatic = kGroupDynamic | kGroupMovingTrigger;
constexpr int kMaskStaticTrigger = kGroupDynamic | kGroupKinematic | kGroupMovingTrigger;

// Two solids touch while their surfaces are this close (metres); triggers only when overlapping.
constexpr float kContactOffset = 0.01f;
// How far past a static box's surface a push is looked along to tell a face buried in a
// neighbouring box (metres).
constexpr float kSeamProbe = 0.02f;
// Ray casts are cut at this length (metres): beyond it single precision is too coarse anyway.
constexpr float kMaxRayLength = 10000.0f;
constexpr float kDegToRad = 3.14159265f / 180.0f;

bool exactlyEqual(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool exactlyEqual(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

Vector3 absolute(Vector3 v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

int depthOf(const Transform& transform) {
    int depth = 0;
    for (const Transform* at = transform.parent(); at; at = at->parent()) ++depth;
    return depth;
}

// Some unit vector at right angles to a unit vector.
btVector3 perpendicular(const btVector3& a) {
    const btVector3 other = std::fabs(a.x()) < 0.6f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
    return a.cross(other).normalized();
}

// Orthonormal frame whose `primary` axis (0 = x, 2 = z) is `along`, with `hint` on the next axis.
btMatrix3x3 frameFrom(const btVector3& along, const btVector3& hint, int primary) {
    btVector3 a = along.length2() > 1e-12f ? along.normalized() : btVector3(1, 0, 0);
    btVector3 b = hint - a * a.dot(hint);
    if (b.length2() < 1e-8f) b = perpendicular(a);
    b.normalize();
    const btVector3 c = a.cross(b);
    btMatrix3x3 m;
    if (primary == 0) m.setValue(a.x(), b.x(), c.x(), a.y(), b.y(), c.y(), a.z(), b.z(), c.z());
    else m.setValue(b.x(), c.x(), a.x(), b.y(), c.y(), a.y(), b.z(), c.z(), a.z());
    return m;
}

// Nearest accepted hit: skips triggers, an excluded body, and colliders off the layer mask. A
// compound body's child is told by the shape index Bullet reports for it.
struct NearestHit : btCollisionWorld::RayResultCallback {
    NearestHit(const PhysicsWorld& world, int layerMask, const btCollisionObject* excluded)
        : world(world), layerMask(layerMask), excluded(excluded) {
        // A ray belongs to every group, so every object's mask lets it through.
        m_collisionFilterGroup = kMaskAll;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == excluded) return false;
        if (object->getUserIndex() == kTagCollider &&
            static_cast<const ColliderRecord*>(object->getUserPointer())->trigger) {
            return false;
        }
        return RayResultCallback::needsCollision(proxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* record = world.resolve(result.m_collisionObject, child);
        if (!record || record->trigger) return m_closestHitFraction;
        const int layer = record->collider->gameObject().layer();
        if ((layerMask & (1 << layer)) == 0) return m_closestHitFraction;
        if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        collider = record;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    const PhysicsWorld& world;
    int layerMask;
    const btCollisionObject* excluded;
    ColliderRecord* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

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

template <class T>
void eraseValue(std::vector<T>& values, const T& value) {
    values.erase(std::remove(values.begin(), values.end(), value), values.end());
}

}  // namespace

PhysicsWorld::PhysicsWorld(Log& log)
    : log_(log),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<ContactDispatcher>(configuration_.get(), *this)),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                      configuration_.get())),
      wheelStepper_(std::make_unique<WheelStepper>(*this)) {
    // Several contact points per touch from the first step, so a box lands flat on its face.
    configuration_->setPlaneConvexMultipointIterations();
    configuration_->setConvexConvexMultipointIterations();
    world_->setGravity(toBt(gravity_));
    // Moved static objects update their own bounds; everything that moves is active.
    world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // The scene is gone by now; whatever is left registered still holds Bullet objects.
    for (auto& joint : joints_) releaseJoint(*joint);
    for (auto& collider : colliders_) {
        if (collider->object) world_->removeCollisionObject(collider->object.get());
    }
    for (auto& body : bodies_) world_->removeRigidBody(body->rigid.get());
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

// ---- Registration --------------------------------------------------------------------------------

void PhysicsWorld::addBody(Rigidbody& body) {
    auto owned = std::make_unique<BodyRecord>();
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
    if (body.automaticCenterOfMass_) body.centerOfMass_ = Vector3::zero();

    record.compound = std::make_unique<btCompoundShape>(true, 0);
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
    rigid.setFlags(BT_DISABLE_WORLD_GRAVITY | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    rigid.setActivationState(DISABLE_DEACTIVATION);
    if (body.isKinematic_) rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    bodies_.push_back(std::move(owned));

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
    world_->removeRigidBody(record->rigid.get());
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
    auto owned = std::make_unique<ColliderRecord>();
    ColliderRecord& record = *owned;
    record.collider = &collider;
    record.id = collider.instanceId();
    collider.world_ = this;
    collider.record_ = &record;
    colliders_.push_back(std::move(owned));
    attachCollider(record);
}

void PhysicsWorld::removeCollider(Collider& collider, bool notify) {
    ColliderRecord* record = collider.record_;
    if (!record) return;
    std::vector<PairState> ended = takePairsOf(record->id);
    for (auto it = ignoredPairs_.begin(); it != ignoredPairs_.end();) {
        if (it->first == record->id || it->second == record->id) it = ignoredPairs_.erase(it);
        else ++it;
    }
    detachCollider(*record);
    collider.world_ = nullptr;
    collider.record_ = nullptr;
    colliders_.erase(
        std::remove_if(colliders_.begin(), colliders_.end(), [&](const auto& c) { return c.get() == record; }),
        colliders_.end());
    if (!notify) return;
    for (const PairState& pair : ended) deliver(EventKind::Exit, pair);
}

void PhysicsWorld::refreshCollider(Collider& collider) {
    if (!collider.record_) return;
    detachCollider(*collider.record_);
    attachCollider(*collider.record_);
}

void PhysicsWorld::addWheel(WheelCollider& wheel) {
    wheel.world_ = this;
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
    if (object->getUserIndex() == kTagCollider) return static_cast<ColliderRecord*>(object->getUserPointer());
    if (object->getUserIndex() != kTagBody) return nullptr;
    const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
    if (childIndex >= 0 && childIndex < static_cast<int>(body->solids.size())) return body->solids[childIndex];
    return body->solids.size() == 1 ? body->solids.front() : nullptr;
}

// ---- Colliders -----------------------------------------------------------------------------------

bool PhysicsWorld::buildShape(ColliderRecord& record) {
    const ColliderShape shape = record.collider->shape();
    const Vector3 scale = absolute(record.collider->transform().lossyScale());
    const float largestScale = std::max(scale.x, std::max(scale.y, scale.z));
    record.kind = shape.kind;
    record.shapeOffset.setIdentity();
    record.volume = 0.0f;
    const Vector3 center = Vector3::scale(shape.center, scale);
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            const Vector3 size = absolute(Vector3::scale(shape.size, scale));
            const btVector3 half(std::max(size.x * 0.5f, 1e-4f), std::max(size.y * 0.5f, 1e-4f),
                                 std::max(size.z * 0.5f, 1e-4f));
            record.shape = std::make_unique<btBoxShape>(half);
            record.dimensions = Vector3(half.x() * 2.0f, half.y() * 2.0f, half.z() * 2.0f);
            record.volume = 8.0f * half.x() * half.y() * half.z();
            record.shapeOffset.setOrigin(toBt(center));
            break;
        }
        case ColliderShape::Kind::Sphere: {
            const float radius = std::max(std::fabs(shape.radius) * largestScale, 1e-4f);
            record.shape = std::make_unique<btSphereShape>(radius);
            record.dimensions = Vector3(radius, 0.0f, 0.0f);
            record.volume = 4.0f / 3.0f * 3.14159265f * radius * radius * radius;
            record.shapeOffset.setOrigin(toBt(center));
            break;
        }
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(shape.direction, 0, 2);
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float radius = std::max(std::fabs(shape.radius) * across, 1e-4f);
            const float length = std::max(std::fabs(shape.height) * scale[axis] - 2.0f * radius, 0.0f);
            if (axis == 0) record.shape = std::make_unique<btCapsuleShapeX>(radius, length);
            else if (axis == 1) record.shape = std::make_unique<btCapsuleShape>(radius, length);
            else record.shape = std::make_unique<btCapsuleShapeZ>(radius, length);
            record.dimensions = Vector3(radius, length, static_cast<float>(axis));
            record.volume = 3.14159265f * radius * radius * (length + 4.0f / 3.0f * radius);
            record.shapeOffset.setOrigin(toBt(center));
            break;
        }
        case ColliderShape::Kind::Plane: {
            // Normals take the inverse scale, so a squashed plane keeps its surface.
            Vector3 normal(shape.normal.x / std::max(scale.x, 1e-6f), shape.normal.y / std::max(scale.y, 1e-6f),
                           shape.normal.z / std::max(scale.z, 1e-6f));
            if (normal.sqrMagnitude() < 1e-12f) normal = Vector3::up();
            normal = normal.normalized();
            record.shape = std::make_unique<BoundedPlaneShape>(toBt(normal), Vector3::dot(normal, center));
            break;
        }
        case ColliderShape::Kind::Mesh: {
            if (!shape.vertices || !shape.triangles) return false;
            const std::vector<Vector3>& vertices = *shape.vertices;
            const std::vector<int>& triangles = *shape.triangles;
            auto mesh = std::make_unique<btTriangleMesh>();
            const int count = static_cast<int>(vertices.size());
            for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
                const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
                if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
                mesh->addTriangle(toBt(Vector3::scale(vertices[a], scale)), toBt(Vector3::scale(vertices[b], scale)),
                                  toBt(Vector3::scale(vertices[c], scale)));
            }
            if (mesh->getNumTriangles() == 0) return false;
            record.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            record.mesh = std::move(mesh);
            break;
        }
    }
    return true;
}

void PhysicsWorld::attachCollider(ColliderRecord& record) {
    Collider& collider = *record.collider;
    record.trigger = collider.isTrigger();
    record.friction = collider.friction();
    BodyRecord* body = bodyFor(collider.gameObject());
    const ColliderShape::Kind kind = collider.shape().kind;
    if (body && (kind == ColliderShape::Kind::Mesh || kind == ColliderShape::Kind::Plane)) {
        log_.error(collider.typeName() + " on \"" + collider.gameObject().name() +
                   "\": a static shape cannot move with the rigid body of \"" +
                   body->body->gameObject().name() + "\"; it takes no part in the simulation");
        return;
    }
    if (!buildShape(record)) return;
    Transform& transform = collider.transform();
    record.pushedPosition = transform.position();
    record.pushedRotation = transform.rotation();
    const btTransform objectPoseWorld = toBt(record.pushedPosition, record.pushedRotation);

    if (body) {
        record.body = body;
        // The offset within the body is the hierarchy's, so both poses come from the transforms.
        Transform& bodyTransform = body->body->transform();
        record.inBody =
            toBt(bodyTransform.position(), bodyTransform.rotation()).inverse() * objectPoseWorld * record.shapeOffset;
        record.centroidInBody = fromBt(record.inBody.getOrigin());
        if (!record.trigger) {
            body->solids.push_back(&record);
            rebuildCompound(*body);
            return;
        }
    }

    record.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *record.object;
    object.setCollisionShape(record.shape.get());
    object.setUserPointer(&record);
    object.setUserIndex(kTagCollider);
    object.setFriction(record.friction);
    object.setRestitution(0.0f);
    object.setActivationState(DISABLE_DEACTIVATION);
    int flags = object.getCollisionFlags();
    if (record.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (body) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object.setIgnoreCollisionCheck(body->rigid.get(), true);
        body->triggers.push_back(&record);
        object.setCollisionFlags(flags);
        placeTrigger(*body, record);
        world_->addCollisionObject(&object, kGroupMovingTrigger, kMaskAll);
        return;
    }
    object.setCollisionFlags(flags);
    object.setWorldTransform(objectPoseWorld * record.shapeOffset);
    if (record.trigger) world_->addCollisionObject(&object, kGroupStaticTrigger, kMaskStaticTrigger);
    else world_->addCollisionObject(&object, kGroupStatic, kMaskStatic);
}

void PhysicsWorld::detachCollider(ColliderRecord& record) {
    if (record.object) world_->removeCollisionObject(record.object.get());
    record.object.reset();
    if (BodyRecord* body = record.body) {
        record.body = nullptr;
        if (record.trigger) {
            eraseValue(body->triggers, &record);
        } else {
            eraseValue(body->solids, &record);
            rebuildCompound(*body);
        }
    }
    record.childIndex = -1;
    record.shape.reset();
    record.mesh.reset();
}

void PhysicsWorld::placeTrigger(const BodyRecord& body, ColliderRecord& trigger) {
    Vector3 position;
    Quaternion rotation;
    objectPose(body, position, rotation);
    trigger.object->setWorldTransform(toBt(position, rotation) * trigger.inBody);
    if (trigger.object->getBroadphaseHandle()) world_->updateSingleAabb(trigger.object.get());
}

// ---- Bodies --------------------------------------------------------------------------------------

btTransform PhysicsWorld::bodyTransform(Vector3 objectPosition, Quaternion objectRotation, Vector3 center) const {
    const btQuaternion rotation = toBt(objectRotation);
    return btTransform(rotation, toBt(objectPosition) + quatRotate(rotation, toBt(center)));
}

void PhysicsWorld::objectPose(const BodyRecord& body, Vector3& position, Quaternion& rotation) const {
    const btTransform& t = body.rigid->getCenterOfMassTransform();
    const btQuaternion q = t.getRotation();
    rotation = fromBt(q);
    position = fromBt(t.getOrigin() - quatRotate(q, toBt(body.body->centerOfMass_)));
}

void PhysicsWorld::addBodyToWorld(BodyRecord& body) {
    const bool kinematic = body.body->isKinematic_;
    world_->addRigidBody(body.rigid.get(), kinematic ? kGroupKinematic : kGroupDynamic,
                         kinematic ? kMaskKinematic : kMaskAll);
    updateGravity(body);
}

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
        compound.updateChildTransform(static_cast<int>(i), toCenter * body.solids[i]->inBody, false);
    }
    compound.recalculateLocalAabb();
    btRigidBody& rigid = *body.rigid;
    // The material keeps its motion: the new centre moves as that point of the body did.
    rigid.setLinearVelocity(rigid.getLinearVelocity() + rigid.getAngularVelocity().cross(shift));
    rigid.setCenterOfMassTransform(bodyTransform(position, rotation, localCenter));
    if (rigid.getBroadphaseHandle()) world_->updateSingleAabb(&rigid);
    for (auto& joint : joints_) {
        if (joint->bodyA == &body || joint->bodyB == &body) releaseJoint(*joint);
    }
}

void PhysicsWorld::refreshCenterOfMass(BodyRecord& body) {
    moveCenterOfMass(body, MassProperties::centroid(body.solids));
}

void PhysicsWorld::refreshInertia(BodyRecord& body) {
    Rigidbody& rb = *body.body;
    rb.inertiaTensor_ = MassProperties::inertia(body.solids, rb.mass_, MassProperties::centroid(body.solids));
}

void PhysicsWorld::updateMassProperties(BodyRecord& body) {
    Rigidbody& rb = *body.body;
    btRigidBody& rigid = *body.rigid;
    if (rb.isKinematic_) {
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        const Vector3 inertia = rb.inertiaTensor_;
        rigid.setMassProps(rb.mass_, btVector3(std::max(inertia.x, 1e-6f), std::max(inertia.y, 1e-6f),
                                               std::max(inertia.z, 1e-6f)));
    }
    rigid.updateInertiaTensor();
}

void PhysicsWorld::updateMotionType(BodyRecord& body) {
    Rigidbody& rb = *body.body;
    btRigidBody& rigid = *body.rigid;
    world_->removeRigidBody(&rigid);
    int flags = rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid.setCollisionFlags(flags);
    if (rb.isKinematic_) {
        body.syncedPosition = rb.transform().position();
        body.syncedRotation = rb.transform().rotation();
    }
    updateMassProperties(body);
    // A body let go keeps the velocity it was being moved with.
    addBodyToWorld(body);
}

void PhysicsWorld::updateGravity(BodyRecord& body) {
    body.rigid->setGravity(body.body->useGravity_ ? toBt(gravity_) : btVector3(0, 0, 0));
}

void PhysicsWorld::updateFactors(BodyRecord& body) {
    const RigidbodyConstraints c = body.body->constraints_;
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
    for (auto& body : bodies_) updateGravity(*body);
}

// ---- Joints --------------------------------------------------------------------------------------

void PhysicsWorld::releaseJoint(JointRecord& joint) {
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

    Transform& transform = joint.transform();
    const btVector3 pivot = toBt(transform.transformPoint(joint.anchor));
    const btVector3 axis = toBt(transform.transformDirection(joint.axis));
    btRigidBody& rigidA = *a->rigid;
    btRigidBody& rigidB = b ? *b->rigid : btTypedConstraint::getFixedBody();
    const btTransform worldB = b ? b->rigid->getCenterOfMassTransform() : btTransform::getIdentity();

    if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
        const btTransform frame(frameFrom(axis, perpendicular(axis.normalized()), 2), pivot);
        auto constraint = std::make_unique<btHingeConstraint>(rigidA, rigidB, rigidA.getCenterOfMassTransform().inverse() * frame,
                                                              worldB.inverse() * frame);
        if (hinge->useLimits) constraint->setLimit(hinge->limits.min * kDegToRad, hinge->limits.max * kDegToRad);
        record.constraint = std::move(constraint);
    } else if (auto* cone = dynamic_cast<ConeTwistJoint*>(&joint)) {
        const btVector3 swing = toBt(transform.transformDirection(cone->swingAxis));
        const btTransform frame(frameFrom(axis, swing, 0), pivot);
        auto constraint = std::make_unique<btConeTwistConstraint>(
            rigidA, rigidB, rigidA.getCenterOfMassTransform().inverse() * frame, worldB.inverse() * frame);
        // Bullet's first span turns about the frame's z, its second about y (the swing axis).
        constraint->setLimit(cone->swingLimit2 * kDegToRad, cone->swingLimit1 * kDegToRad, cone->twistLimit * kDegToRad);
        record.constraint = std::move(constraint);
    } else {
        const btTransform frame(btMatrix3x3::getIdentity(), pivot);
        record.constraint = std::make_unique<btFixedConstraint>(
            rigidA, rigidB, rigidA.getCenterOfMassTransform().inverse() * frame, worldB.inverse() * frame);
    }
    record.bodyA = a;
    record.bodyB = b;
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

void PhysicsWorld::relinkBodies() {
    linkedBodies_.clear();
    for (auto& joint : joints_) {
        if (!joint->constraint || !joint->bodyB || joint->joint->enableCollision) continue;
        const int a = joint->bodyA->id, b = joint->bodyB->id;
        linkedBodies_.insert({std::min(a, b), std::max(a, b)});
    }
}

// ---- Stepping ------------------------------------------------------------------------------------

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

// ---- Contacts and events -------------------------------------------------------------------------

void PhysicsWorld::filterContacts() {
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        for (int j = manifold->getNumContacts() - 1; j >= 0; --j) {
            btManifoldPoint& point = manifold->getContactPoint(j);
            ColliderRecord* a = resolve(manifold->getBody0(), point.m_index0);
            ColliderRecord* b = resolve(manifold->getBody1(), point.m_index1);
            bool drop = !a || !b || (a->body && a->body == b->body);
            if (!drop && !ignoredPairs_.empty()) {
                drop = ignoredPairs_.count({std::min(a->id, b->id), std::max(a->id, b->id)}) > 0;
            }
            if (!drop && !linkedBodies_.empty() && a->body && b->body) {
                const int x = a->body->id, y = b->body->id;
                drop = linkedBodies_.count({std::min(x, y), std::max(x, y)}) > 0;
            }
            if (drop) {
                manifold->removeContactPoint(j);
                continue;
            }
            point.m_combinedFriction = 0.5f * (a->friction + b->friction);
            if (b->body && !a->body) pushOutOfExposedFace(*manifold, point, *a, *b, false);
            else if (a->body && !b->body) pushOutOfExposedFace(*manifold, point, *b, *a, true);
        }
    }
}

bool PhysicsWorld::insideOtherStaticBox(const btVector3& point, const ColliderRecord& except) const {
    struct Probe : btBroadphaseAabbCallback {
        Probe(const btVector3& point, const ColliderRecord& except) : point(point), except(except) {}
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (object->getUserIndex() != kTagCollider) return true;
            const auto* record = static_cast<const ColliderRecord*>(object->getUserPointer());
            if (record == &except || record->body || record->trigger || record->kind != ColliderShape::Kind::Box) {
                return true;
            }
            const btVector3 local = object->getWorldTransform().invXform(point);
            const btVector3 half = static_cast<const btBoxShape*>(record->shape.get())->getHalfExtentsWithMargin();
            inside = inside || (std::fabs(local.x()) < half.x() && std::fabs(local.y()) < half.y() &&
                                std::fabs(local.z()) < half.z());
            return !inside;
        }
        btVector3 point;
        const ColliderRecord& except;
        bool inside = false;
    } probe(point, except);
    broadphase_->aabbTest(point, point, probe);
    return probe.inside;
}

void PhysicsWorld::pushOutOfExposedFace(btPersistentManifold& manifold, btManifoldPoint& point,
                                        const ColliderRecord& fixed, const ColliderRecord& moving, bool fixedIsB) {
    // Solid parts only: a trigger neither pushes nor is a compound child.
    if (fixed.kind != ColliderShape::Kind::Box || !fixed.object || fixed.trigger || moving.trigger ||
        moving.childIndex < 0) {
        return;
    }
    const auto* convex = dynamic_cast<const btConvexShape*>(moving.shape.get());
    if (!convex) return;
    const btTransform& box = fixed.object->getWorldTransform();
    const btVector3 half = static_cast<const btBoxShape*>(fixed.shape.get())->getHalfExtentsWithMargin();
    // Whether the face of `axis` on `side` is covered by a neighbour near `at`: looked at just past
    // the face, inside its edges (contact points often lie on an edge).
    auto buried = [&](int axis, btScalar side, const btVector3& at) {
        btVector3 local = box.invXform(at);
        for (int i = 0; i < 3; ++i) {
            local[i] = i == axis ? side * (half[i] + kSeamProbe)
                                 : std::clamp(local[i], -half[i] + kSeamProbe, half[i] - kSeamProbe);
        }
        return insideOtherStaticBox(box(local), fixed);
    };
    // Bullet's normal points from B to A; `out` points from the fixed box to the moving part. Only a
    // push straight out of a face can be one through a buried face.
    const btVector3 out = fixedIsB ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
    const btVector3 inBox = out * box.getBasis();
    const int outAxis = inBox.absolute().maxAxis();
    if (std::fabs(inBox[outAxis]) < 0.99f) return;
    const btVector3& onFixed = fixedIsB ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
    if (!buried(outAxis, inBox[outAxis] > 0.0f ? 1.0f : -1.0f, onFixed)) return;

    // Push out of the open face the moving part reaches least deep past instead.
    const btTransform part = moving.body->rigid->getWorldTransform() *
                             moving.body->compound->getChildTransform(moving.childIndex);
    btScalar bestDepth = BT_LARGE_FLOAT;
    int bestAxis = -1;
    btScalar bestSide = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        for (btScalar side : {btScalar(1), btScalar(-1)}) {
            const btVector3 face = box.getBasis().getColumn(axis) * side;
            const btVector3 deepest = part(convex->localGetSupportingVertex(part.getBasis().transpose() * -face));
            const btScalar depth = face.dot(box.getOrigin()) + half[axis] - face.dot(deepest);
            if (depth >= bestDepth || buried(axis, side, deepest)) continue;
            bestDepth = depth;
            bestAxis = axis;
            bestSide = side;
        }
    }
    if (bestAxis < 0 || bestDepth <= 0.0f) return;
    // The point keeps its place on the moving part, so the manifold's points still spread the push.
    const btVector3 face = box.getBasis().getColumn(bestAxis) * bestSide;
    const btVector3 onMoving = fixedIsB ? point.getPositionWorldOnA() : point.getPositionWorldOnB();
    const btScalar depth = face.dot(box.getOrigin()) + half[bestAxis] - face.dot(onMoving);
    const btVector3 surface = onMoving + face * depth;
    point.m_normalWorldOnB = fixedIsB ? face : -face;
    point.m_positionWorldOnA = fixedIsB ? onMoving : surface;
    point.m_positionWorldOnB = fixedIsB ? surface : onMoving;
    point.m_localPointA = manifold.getBody0()->getWorldTransform().invXform(point.m_positionWorldOnA);
    point.m_localPointB = manifold.getBody1()->getWorldTransform().invXform(point.m_positionWorldOnB);
    point.m_distance1 = -depth;
}

void PhysicsWorld::collectTouching(std::map<PairKey, PairState>& touching) const {
    auto velocityAt = [](const ColliderRecord& record, const btVector3& point) {
        if (!record.body) return btVector3(0, 0, 0);
        const BodyRecord& body = *record.body;
        return body.stepLinear + body.stepAngular.cross(point - body.stepCenter);
    };
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            ColliderRecord* a = resolve(manifold->getBody0(), point.m_index0);
            ColliderRecord* b = resolve(manifold->getBody1(), point.m_index1);
            if (!a || !b || a == b) continue;
            const bool trigger = a->trigger || b->trigger;
            if (point.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
            // Bullet's normal points from b to a; the pair is seen from the smaller id.
            btVector3 normal = point.m_normalWorldOnB;
            if (a->id > b->id) {
                std::swap(a, b);
                normal = -normal;
            }
            PairState& pair = touching[{a->id, b->id}];
            const btVector3 at = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
            if (!pair.first) {
                pair.trigger = trigger;
                pair.first = a->collider;
                pair.second = b->collider;
                if (a->body) pair.firstBody = a->body->body;
                if (b->body) pair.secondBody = b->body->body;
                pair.relativeVelocity = fromBt(velocityAt(*a, at) - velocityAt(*b, at));
            }
            if (trigger) continue;
            ContactPoint contact;
            contact.point = fromBt(at);
            contact.normal = fromBt(normal);
            contact.separation = point.getDistance();
            contact.thisCollider = a->collider;
            contact.otherCollider = b->collider;
            pair.contacts.push_back(contact);
        }
    }
}

std::vector<PhysicsWorld::PairState> PhysicsWorld::takePairsOf(int colliderId) {
    std::vector<PairState> taken;
    for (auto it = touching_.begin(); it != touching_.end();) {
        if (it->first.first == colliderId || it->first.second == colliderId) {
            taken.push_back(std::move(it->second));
            it = touching_.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

void PhysicsWorld::deliverEvents() {
    std::map<PairKey, PairState> now;
    collectTouching(now);
    struct Event {
        EventKind kind;
        PairState pair;
    };
    std::vector<Event> events;
    auto old = touching_.begin();
    auto fresh = now.begin();
    while (old != touching_.end() || fresh != now.end()) {
        if (fresh == now.end() || (old != touching_.end() && old->first < fresh->first)) {
            events.push_back({EventKind::Exit, old->second});
            ++old;
        } else if (old == touching_.end() || fresh->first < old->first) {
            events.push_back({EventKind::Enter, fresh->second});
            ++fresh;
        } else {
            if (old->second.trigger != fresh->second.trigger) {
                events.push_back({EventKind::Exit, old->second});
                events.push_back({EventKind::Enter, fresh->second});
            } else {
                events.push_back({EventKind::Stay, fresh->second});
            }
            ++old;
            ++fresh;
        }
    }
    touching_ = std::move(now);
    for (const Event& event : events) {
        // A handler earlier in the list may have taken either collider out of the simulation (its
        // current pairs were ended then); an end already due is still told.
        const Collider* a = event.pair.first.get();
        const Collider* b = event.pair.second.get();
        if (!a || !b) continue;
        if (event.kind != EventKind::Exit && (!a->record_ || !b->record_)) continue;
        deliver(event.kind, event.pair);
    }
}

void PhysicsWorld::deliver(EventKind kind, const PairState& pair) {
    Collider* a = pair.first.get();
    Collider* b = pair.second.get();
    if (!a || !b) return;
    // Each side's collider object, and its body's object when that is another one.
    auto targets = [](Collider& collider, Rigidbody* body) {
        std::vector<GameObject*> objects{&collider.gameObject()};
        if (body && &body->gameObject() != objects.front()) objects.push_back(&body->gameObject());
        return objects;
    };
    const std::vector<GameObject*> targetsA = targets(*a, pair.firstBody.get());
    const std::vector<GameObject*> targetsB = targets(*b, pair.secondBody.get());
    if (pair.trigger) {
        Ref<Collider> keepA(a), keepB(b);
        for (GameObject* object : targetsA) {
            if (!keepB) return;
            if (kind == EventKind::Enter) object->sendTriggerEnter(*b);
            else if (kind == EventKind::Stay) object->sendTriggerStay(*b);
            else object->sendTriggerExit(*b);
        }
        for (GameObject* object : targetsB) {
            if (!keepA) return;
            if (kind == EventKind::Enter) object->sendTriggerEnter(*a);
            else if (kind == EventKind::Stay) object->sendTriggerStay(*a);
            else object->sendTriggerExit(*a);
        }
        return;
    }
    Collision forA;
    forA.collider = b;
    forA.rigidbody = pair.secondBody;
    forA.relativeVelocity = pair.relativeVelocity;
    Collision forB;
    forB.collider = a;
    forB.rigidbody = pair.firstBody;
    forB.relativeVelocity = -pair.relativeVelocity;
    if (kind != EventKind::Exit) {
        forA.contacts = pair.contacts;
        forB.contacts.reserve(pair.contacts.size());
        for (const ContactPoint& contact : pair.contacts) {
            ContactPoint flipped = contact;
            flipped.normal = -contact.normal;
            flipped.thisCollider = contact.otherCollider;
            flipped.otherCollider = contact.thisCollider;
            forB.contacts.push_back(flipped);
        }
    }
    auto send = [kind](GameObject& object, const Collision& collision) {
        if (kind == EventKind::Enter) object.sendCollisionEnter(collision);
        else if (kind == EventKind::Stay) object.sendCollisionStay(collision);
        else object.sendCollisionExit(collision);
    };
    for (GameObject* object : targetsA) send(*object, forA);
    for (GameObject* object : targetsB) send(*object, forB);
}

// ---- Queries -------------------------------------------------------------------------------------

bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                           const BodyRecord* excluded, RaycastHit* hit) {
    if (!origin.isFinite() || !direction.isFinite() || std::isnan(maxDistance)) {
        log_.error("Physics: refused a ray cast with a value that is not a finite number");
        return false;
    }
    const float length = direction.magnitude();
    const float reach = std::min(maxDistance, kMaxRayLength);
    if (length < 1e-12f || reach <= 0.0f) return false;
    const Vector3 unit = direction / length;
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + unit * reach);
    NearestHit callback(*this, layerMask, excluded ? excluded->rigid.get() : nullptr);
    world_->rayTest(from, to, callback);
    if (!callback.collider) return false;
    if (hit) {
        const float fraction = callback.m_closestHitFraction;
        hit->distance = fraction * reach;
        hit->point = origin + unit * hit->distance;
        hit->normal = fromBt(callback.normal.normalized());
        hit->collider = callback.collider->collider;
    }
    return true;
}

void PhysicsWorld::ignoreCollision(const Collider& a, const Collider& b, bool ignore) {
    const PairKey key{std::min(a.instanceId(), b.instanceId()), std::max(a.instanceId(), b.instanceId())};
    if (ignore) ignoredPairs_.insert(key);
    else ignoredPairs_.erase(key);
}

bool PhysicsWorld::ignored(const Collider& a, const Collider& b) const {
    return ignoredPairs_.count({std::min(a.instanceId(), b.instanceId()), std::max(a.instanceId(), b.instanceId())}) > 0;
}

}  // namespace lanesplit
