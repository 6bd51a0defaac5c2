#pragma once

// Bullet's dispatcher with one hook: after the narrow phase has refreshed every contact manifold,
// the physics world filters the points before the solver sees them. Private to the physics layer.

#include <btBulletDynamicsCommon.h>

namespace lanesplit {

class PhysicsWorld;

class ContactDispatcher : public btCollisionDispatcher {
public:
    ContactDispatcher(btCollisionConfiguration* configuration, PhysicsWorld& world);

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    PhysicsWorld& world_;
};

}  // namespace lanesplit
