// The physics world: ray casts and ignored collider pairs.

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

}  // namespace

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

bool PhysicsWorld::ignoredBy(const BodyRecord& body, const ColliderRecord& collider) const {
    if (ignoredPairs_.empty()) return false;
    for (const ColliderRecord* solid : body.solids) {
        if (ignored(*solid->collider, *collider.collider)) return true;
    }
    return false;
}

bool PhysicsWorld::ignored(const Collider& a, const Collider& b) const {
    return ignoredPairs_.count({std::min(a.instanceId(), b.instanceId()), std::max(a.instanceId(), b.instanceId())}) >
           0;
}

}  // namespace lanesplit
