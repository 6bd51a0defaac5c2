#pragma once

// Bullet's dispatcher with one hook: after the narrow phase has refreshed every contact manifold,
// the physics world filters the points before the solver sees them. Private to the physics layer.

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet/PlaneContactAlgorithm.h"

namespace lanesplit {

class PhysicsWorld;

class ContactDispatcher : public btCollisionDispatcher {
public:
    ContactDispatcher(btCollisionConfiguration* configuration, PhysicsWorld& world);

    // Convex parts against planes go through PlaneContactAlgorithm, with the configuration's
    // perturbed repeats (count, and the fewest points that skip them).
    void usePlaneContacts(btCollisionConfiguration& configuration, int perturbations, int minimumPoints);

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    PhysicsWorld& world_;
    PlaneContactAlgorithm::CreateFunc convexPlane_{false, 0, 0};
    PlaneContactAlgorithm::CreateFunc planeConvex_{true, 0, 0};
};

}  // namespace lanesplit
