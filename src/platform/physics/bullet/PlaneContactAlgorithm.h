#pragma once

// Bullet's convex-against-plane contacts with a quick way out: a convex part well clear of the
// plane, with no points left in its manifold, is done after one support-point distance instead
// of the full test and its perturbed repeats (which find nothing there). Private to the physics
// layer.

#include <BulletCollision/CollisionDispatch/btConvexPlaneCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

namespace lanesplit {

class PlaneContactAlgorithm : public btConvexPlaneCollisionAlgorithm {
public:
    PlaneContactAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, bool swapped, int perturbations, int minimumPoints);

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;

    struct CreateFunc : public btCollisionAlgorithmCreateFunc {
        CreateFunc(bool swapped, int perturbations, int minimumPoints);
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
        int perturbations;
        int minimumPoints;
    };

private:
    btPersistentManifold* manifold_ = nullptr;  // the base's own manifold, none when it needs none
    bool swapped_;
};

}  // namespace lanesplit
