/*
 * Builds Bullet's convex-against-plane algorithm and puts an early return before its full test.
 * The factory creates it in dispatcher memory, the constructor picks up the manifold the base
 * made, and processCollision reads that manifold to choose between returning and calling the base.
 */
#include "platform/physics/bullet/PlaneContactAlgorithm.h"

#include <new>

namespace lanesplit {

PlaneContactAlgorithm::PlaneContactAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                             const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1, bool swapped, int perturbations,
                                             int minimumPoints)
    : btConvexPlaneCollisionAlgorithm(nullptr, info, body0, body1, swapped, perturbations, minimumPoints),
      swapped_(swapped) {
    // The base gets a null manifold, makes its own and keeps that pointer private, so it is
    // fetched through the public query. If the base made none, manifold_ stays null and
    // processCollision goes straight to the base.
    btManifoldArray manifolds;
    getAllContactManifolds(manifolds);
    if (manifolds.size() > 0) manifold_ = manifolds[0];
}

void PlaneContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1,
                                             const btDispatcherInfo& dispatchInfo, btManifoldResult* result) {
    // Only an empty manifold may skip the base: points left in it need the base's refresh, or
    // stale contacts would stay.
    if (manifold_ && manifold_->getNumContacts() == 0) {
        const btCollisionObjectWrapper* convexWrap = swapped_ ? body1 : body0;
        const btCollisionObjectWrapper* planeWrap = swapped_ ? body0 : body1;
        const auto* convex = static_cast<const btConvexShape*>(convexWrap->getCollisionShape());
        const auto* plane = static_cast<const btStaticPlaneShape*>(planeWrap->getCollisionShape());
        const btVector3& normal = plane->getPlaneNormal();
        // The base's distance of the deepest point, as it measures it.
        const btTransform planeInConvex = convexWrap->getWorldTransform().inverse() * planeWrap->getWorldTransform();
        const btTransform convexInPlane = planeWrap->getWorldTransform().inverse() * convexWrap->getWorldTransform();
        // The support query takes its direction in the convex part's frame, while the distance is
        // measured in the plane's, hence the two transforms.
        const btVector3 deepest = convexInPlane(convex->localGetSupportingVertex(planeInConvex.getBasis() * -normal));
        const btScalar distance = normal.dot(deepest) - plane->getPlaneConstant();
        // The perturbed repeats turn the part about its origin by at most the global breaking
        // threshold over its bounding radius, lowering no point by more than that threshold.
        const btScalar reach = manifold_->getContactBreakingThreshold() + 2.0f * gContactBreakingThreshold;
        // With both thresholds at 0.02 the reach is 0.06: a distance of 0.07 returns here, 0.05
        // takes the full test.
        if (distance > reach) {
            result->setPersistentManifold(manifold_);
            return;
        }
    }
    btConvexPlaneCollisionAlgorithm::processCollision(body0, body1, dispatchInfo, result);
}

PlaneContactAlgorithm::CreateFunc::CreateFunc(bool swapped, int perturbations, int minimumPoints)
    : perturbations(perturbations), minimumPoints(minimumPoints) {
    m_swapped = swapped;
}

btCollisionAlgorithm* PlaneContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    // Constructed in place, so it must go back through the dispatcher, not delete.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(PlaneContactAlgorithm));
    return new (memory) PlaneContactAlgorithm(info, body0, body1, m_swapped, perturbations, minimumPoints);
}

}  // namespace lanesplit
