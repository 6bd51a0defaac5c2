/*
 * Puts the engine's own convex-plane contact algorithm in place of the configuration's, and has
 * the world filter contacts at the end of every dispatch. Registration decides which algorithm a
 * pair of shapes gets; the filter then works on what those algorithms produced.
 */
#include "platform/physics/bullet/ContactDispatcher.h"

#include "platform/physics/bullet/PhysicsWorld.h"

namespace lanesplit {

ContactDispatcher::ContactDispatcher(btCollisionConfiguration* configuration, PhysicsWorld& world)
    : btCollisionDispatcher(configuration), world_(world) {}

void ContactDispatcher::usePlaneContacts(btCollisionConfiguration& configuration, int perturbations,
                                         int minimumPoints) {
    // Both orders of the pair get the same settings, so the result does not depend on which object
    // comes first.
    for (PlaneContactAlgorithm::CreateFunc* func : {&convexPlane_, &planeConvex_}) {
        func->perturbations = perturbations;
        func->minimumPoints = minimumPoints;
    }
    // Only where the configuration itself would take its convex-plane algorithm.
    btCollisionAlgorithmCreateFunc* convexPlane =
        configuration.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, STATIC_PLANE_PROXYTYPE);
    btCollisionAlgorithmCreateFunc* planeConvex =
        configuration.getCollisionAlgorithmCreateFunc(STATIC_PLANE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
    for (int type = 0; type < CONCAVE_SHAPES_START_HERE; ++type) {
        if (!btBroadphaseProxy::isConvex(type)) continue;
        // The box's entry serves as the yardstick: a shape type whose create function differs from
        // it keeps the algorithm the configuration chose.
        if (configuration.getCollisionAlgorithmCreateFunc(type, STATIC_PLANE_PROXYTYPE) == convexPlane) {
            // The dispatcher keeps this pointer, so the create function must live as long as the
            // dispatcher does.
            registerCollisionCreateFunc(type, STATIC_PLANE_PROXYTYPE, &convexPlane_);
        }
        if (configuration.getCollisionAlgorithmCreateFunc(STATIC_PLANE_PROXYTYPE, type) == planeConvex) {
            registerCollisionCreateFunc(STATIC_PLANE_PROXYTYPE, type, &planeConvex_);
        }
    }
}

void ContactDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                                  btDispatcher* dispatcher) {
    btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, info, dispatcher);
    // Has to follow the base call, which generates the contacts; Bullet solves them after dispatch
    // returns, so the filter's changes still count in the same step.
    world_.filterContacts();
}

}  // namespace lanesplit
