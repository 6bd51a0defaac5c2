// The physics world: ray casts and ignored collider pairs.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/PhysicsWorld.h"
#include "platform/physics/bullet/PhysicsWorldCommon.h"
#include "platform/scene/GameObject.h"

namespace lanesplit {

using namespace physicsworld;

namespace {

// Ray casts are cut at this length (metres): beyond it single precision is too coarse anyway.
constexpr float kMaxRayLength = 10000.0f;

// The box round a ray that prunes the broadphase trees is this much larger on every side (metres),
// far more than the rounding of the exact ray-box test on the leaves, so it never drops a leaf that
// test keeps.
constexpr float kRayBoxSlack = 0.01f;

// A walk of the broadphase trees lists the leaves within this much of its ray's box on every side
// (metres), so the next rays nearby (the other wheels of a car) need no walk of their own.
const btVector3 kRayShareReach(3.0f, 1.0f, 3.0f);

// Nearest accepted hit: skips triggers, an excluded body, colliders that body ignores (a wheel's
// ray passes through what its bike never meets, such as the rider's bones), and colliders off the
// layer mask. A compound body's child is told by the shape index Bullet reports for it.
struct NearestHit : btCollisionWorld::RayResultCallback {
    NearestHit(const PhysicsWorld& world, int layerMask, const BodyRecord* excluded)
        : world(world),
          layerMask(layerMask),
          excludedBody(excluded),
          excluded(excluded ? excluded->rigid.get() : nullptr) {
        // A ray belongs to every group, so every object's mask lets it through.
        m_collisionFilterGroup = kMaskAll;
    }

    // Sorts out whole objects before their shapes are tested. The tag is checked before the cast
    // because only a collider-tagged object's user pointer is a ColliderRecord. A compound body's
    // children can't be told apart yet, so their layers wait for addSingleResult.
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
        if (excludedBody && world.ignoredBy(*excludedBody, *record)) return m_closestHitFraction;
        const int layer = record->collider->gameObject().layer();
        if ((layerMask & (1 << layer)) == 0) return m_closestHitFraction;
        if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        collider = record;
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    const PhysicsWorld& world;
    int layerMask;
    const BodyRecord* excludedBody;
    const btCollisionObject* excluded;
    ColliderRecord* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

// The static solid a colliding object stands for: a solid collider on no body, on the mask.
const ColliderRecord* staticSolid(const btCollisionObject* object, int layerMask) {
    if (object->getUserIndex() != kTagCollider) return nullptr;
    const auto* record = static_cast<const ColliderRecord*>(object->getUserPointer());
    if (record->trigger || record->body) return nullptr;
    if ((layerMask & (1 << record->collider->gameObject().layer())) == 0) return nullptr;
    return record;
}

// Nearest static solid a swept sphere meets. A face the sphere starts on and moves away from
// does not block it (a sweep that begins touching the ground and rises is free).
struct NearestStaticSweep : btCollisionWorld::ConvexResultCallback {
    NearestStaticSweep(int layerMask, const btVector3& motion) : layerMask(layerMask), motion(motion) {
        m_collisionFilterGroup = kMaskAll;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return staticSolid(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask) &&
               ConvexResultCallback::needsCollision(proxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.dot(motion) >= 0.0f) return m_closestHitFraction;
        if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        collider = staticSolid(result.m_hitCollisionObject, layerMask);
        hitNormal = normal;
        return m_closestHitFraction;
    }

    int layerMask;
    btVector3 motion;
    const ColliderRecord* collider = nullptr;
    btVector3 hitNormal{0, 0, 0};
};

// Whether a sphere overlaps any static solid.
struct StaticOverlap : btCollisionWorld::ContactResultCallback {
    explicit StaticOverlap(int layerMask) : layerMask(layerMask) { m_collisionFilterGroup = kMaskAll; }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !found && staticSolid(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask) &&
               ContactResultCallback::needsCollision(proxy);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() < 0.0f) found = true;
        return 0.0f;
    }

    int layerMask;
    bool found = false;
};

}  // namespace

bool PhysicsWorld::sphereCastStatic(Vector3 origin, float radius, Vector3 direction, float maxDistance, int layerMask,
                                    RaycastHit* hit) {
    if (!origin.isFinite() || !direction.isFinite() || !std::isfinite(radius) || std::isnan(maxDistance)) {
        log_.error("Physics: refused a sphere cast with a value that is not a finite number");
        return false;
    }
    const float length = direction.magnitude();
    const float reach = std::min(maxDistance, kMaxRayLength);
    if (length < 1e-12f || reach <= 0.0f || radius <= 0.0f) return false;
    const Vector3 unit = direction / length;
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + unit * reach));
    NearestStaticSweep callback(layerMask, toBt(unit));
    world_->convexSweepTest(&sphere, from, to, callback);
    if (!callback.collider) return false;
    if (hit) {
        hit->distance = callback.m_closestHitFraction * reach;
        hit->point = origin + unit * hit->distance;
        hit->normal = fromBt(callback.hitNormal.normalized());
        hit->collider = callback.collider->collider;
    }
    return true;
}

bool PhysicsWorld::overlapsStatic(Vector3 center, float radius, int layerMask) {
    if (!center.isFinite() || !std::isfinite(radius) || radius <= 0.0f) return false;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    StaticOverlap callback(layerMask);
    world_->contactTest(&probe, callback);
    return callback.found;
}

namespace {

// Whether a ray cannot meet a plane object because both its ends lie clearly on one side: Bullet
// tests the ray against two triangles it lays in the plane round the ray, which report no hit for
// ends on one side, and the slack is far more than those triangles stray from the plane.
bool planeOutOfReach(const btCollisionObject& object, const btVector3& from, const btVector3& to) {
    if (object.getCollisionShape()->getShapeType() != STATIC_PLANE_PROXYTYPE) return false;
    const auto& plane = *static_cast<const btStaticPlaneShape*>(object.getCollisionShape());
    const btTransform toLocal = object.getWorldTransform().inverse();
    const btVector3& normal = plane.getPlaneNormal();
    const btScalar slack = kRayBoxSlack * normal.length();
    const btScalar fromSide = normal.dot(toLocal * from) - plane.getPlaneConstant();
    const btScalar toSide = normal.dot(toLocal * to) - plane.getPlaneConstant();
    return (fromSide > slack && toSide > slack) || (fromSide < -slack && toSide < -slack);
}

// Hands a mesh triangle's hit to the ray's callback as Bullet's own ray test of a triangle mesh
// does: the triangle as the shape info, the normal turned into the world.
struct MeshTriangleHit : btTriangleRaycastCallback {
    MeshTriangleHit(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
                    const btCollisionObject& object)
        : btTriangleRaycastCallback(from, to, result.m_flags), result(result), object(object) {
        m_hitFraction = result.m_closestHitFraction;
    }

    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId, int triangleIndex) override {
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = partId;
        shapeInfo.m_triangleIndex = triangleIndex;
        const btVector3 hitNormalWorld = object.getWorldTransform().getBasis() * hitNormalLocal;
        btCollisionWorld::LocalRayResult rayResult(&object, &shapeInfo, hitNormalWorld, hitFraction);
        return result.addSingleResult(rayResult, true);
    }

    btCollisionWorld::RayResultCallback& result;
    const btCollisionObject& object;
};

// A ray against a static mesh through its grid, with the hits Bullet's own test of the mesh gives;
// false when the grid does not take the ray (none, or a long ray), for Bullet's test.
bool rayTestMeshGrid(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                     btCollisionWorld::RayResultCallback& callback) {
    if (object.getUserIndex() != kTagCollider) return false;
    if (object.getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return false;
    const MeshRayGrid* grid = static_cast<const ColliderRecord*>(object.getUserPointer())->rayGrid.get();
    if (!grid) return false;
    const btTransform toLocal = object.getWorldTransform().inverse();
    const btVector3 fromLocal = toLocal * from;
    const btVector3 toLocalEnd = toLocal * to;
    MeshTriangleHit hits(fromLocal, toLocalEnd, callback, object);
    return grid->raycast(fromLocal, toLocalEnd, hits);
}

}  // namespace

// Bullet's broadphase walks its two trees with a ray-box test on every node and hands each leaf the
// ray meets to the world's ray test. This walk gives the same leaves in the same order, since a
// node's box holds its children's and the ray-box test of a leaf passes only where its parents'
// would: the internal nodes are pruned by a cheap overlap with the ray's own box instead, and the
// exact test is made on the leaves alone. A walk lists the leaves that meet a box round the ray
// grown by kRayShareReach, and the rays that follow while the trees are unchanged and whose box lies
// in it take from that list the leaves that meet their own box: the same leaves in the same order
// as their own walk would give. A direction with an infinite inverse (a denormal
// component) goes to Bullet's own walk, where the test gives not-a-number on exact coordinates.
void PhysicsWorld::rayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback) {
    btVector3 direction = to - from;
    direction.normalize();
    btVector3 inverse;
    unsigned int signs[3];
    for (int axis = 0; axis < 3; ++axis) {
        inverse[axis] = direction[axis] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / direction[axis];
        signs[axis] = inverse[axis] < 0.0f;
    }
    if (!std::isfinite(inverse.x()) || !std::isfinite(inverse.y()) || !std::isfinite(inverse.z())) {
        world_->rayTest(from, to, callback);
        return;
    }
    const btScalar lambdaMax = direction.dot(to - from);
    const btVector3 slack(kRayBoxSlack, kRayBoxSlack, kRayBoxSlack);
    btVector3 low = from;
    low.setMin(to);
    btVector3 high = from;
    high.setMax(to);
    const btDbvtVolume rayBox = btDbvtVolume::FromMM(low - slack, high + slack);
    const btTransform fromPose(btMatrix3x3::getIdentity(), from);
    const btTransform toPose(btMatrix3x3::getIdentity(), to);
    const bool shared = rayLeavesAt_ == broadphase_->changes() && rayLeavesBox_.Mins().x() <= rayBox.Mins().x() &&
                        rayLeavesBox_.Mins().y() <= rayBox.Mins().y() &&
                        rayLeavesBox_.Mins().z() <= rayBox.Mins().z() &&
                        rayLeavesBox_.Maxs().x() >= rayBox.Maxs().x() &&
                        rayLeavesBox_.Maxs().y() >= rayBox.Maxs().y() && rayLeavesBox_.Maxs().z() >= rayBox.Maxs().z();
    if (!shared) {
        rayLeavesBox_ = btDbvtVolume::FromMM(rayBox.Mins() - kRayShareReach, rayBox.Maxs() + kRayShareReach);
        rayLeavesAt_ = broadphase_->changes();
        rayLeaves_.clear();
        for (const btDbvt& tree : broadphase_->m_sets) {
            if (!tree.m_root) continue;
            rayStack_.clear();
            rayStack_.push_back(tree.m_root);
            while (!rayStack_.empty()) {
                const btDbvtNode* node = rayStack_.back();
                rayStack_.pop_back();
                if (!Intersect(node->volume, rayLeavesBox_)) continue;
                if (node->isinternal()) {
                    rayStack_.push_back(node->childs[0]);
                    rayStack_.push_back(node->childs[1]);
                } else {
                    rayLeaves_.push_back(node);
                }
            }
        }
    }
    for (const btDbvtNode* node : rayLeaves_) {
        if (!Intersect(node->volume, rayBox)) continue;
        const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
        btScalar entry = 1.0f;
        if (!btRayAabb2(from, inverse, signs, bounds, entry, 0.0f, lambdaMax)) continue;
        // Once a hit lies at the ray's start nothing can come nearer.
        if (callback.m_closestHitFraction == 0.0f) continue;
        auto* object = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject);
        if (!callback.needsCollision(object->getBroadphaseHandle())) continue;
        if (planeOutOfReach(*object, from, to)) continue;
        if (rayTestMeshGrid(*object, from, to, callback)) continue;
        btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                        object->getWorldTransform(), callback);
    }
}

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
    NearestHit callback(*this, layerMask, excluded);
    rayTest(from, to, callback);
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
    const auto at = std::lower_bound(ignoredPairs_.begin(), ignoredPairs_.end(), key);
    const bool present = at != ignoredPairs_.end() && *at == key;
    if (ignore && !present) ignoredPairs_.insert(at, key);
    else if (!ignore && present) {
        ignoredPairs_.erase(at);
        ++ignoredPairsDropped_;
    }
}

bool PhysicsWorld::ignoredPair(int a, int b) const {
    return std::binary_search(ignoredPairs_.begin(), ignoredPairs_.end(), PairKey{std::min(a, b), std::max(a, b)});
}

bool PhysicsWorld::ignoredBy(const BodyRecord& body, const ColliderRecord& collider) const {
    if (ignoredPairs_.empty()) return false;
    for (const ColliderRecord* solid : body.solids) {
        if (ignored(*solid->collider, *collider.collider)) return true;
    }
    return false;
}

bool PhysicsWorld::ignored(const Collider& a, const Collider& b) const {
    return ignoredPair(a.instanceId(), b.instanceId());
}

}  // namespace lanesplit
