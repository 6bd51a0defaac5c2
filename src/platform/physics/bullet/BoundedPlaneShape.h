#pragma once

// Bullet's infinite plane reports bounds of +-1e18, and a ray along an axis meets them as
// 0 x infinity in the broad phase and misses. This plane reports bounds 100 km out, which every
// test handles. Private to the physics layer.

#include <btBulletDynamicsCommon.h>

namespace lanesplit {

class BoundedPlaneShape : public btStaticPlaneShape {
public:
    static constexpr btScalar kReach = 100000.0f;  // metres from the plane object's origin

    BoundedPlaneShape(const btVector3& normal, btScalar constant) : btStaticPlaneShape(normal, constant) {}

    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
        const btVector3 reach(kReach, kReach, kReach);
        aabbMin = t.getOrigin() - reach;
        aabbMax = t.getOrigin() + reach;
    }
};

}  // namespace lanesplit
