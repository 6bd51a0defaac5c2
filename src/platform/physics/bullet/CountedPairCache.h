#pragma once

// Bullet's hashed pair cache, counting each collision object's pairs. Removing an object from the
// world makes the cache look through every pair twice for the object's own; an object with none
// (most of the parts a scene builder moves onto a body as it is put together) skips both passes,
// which otherwise make building a scene of N cars cost N^2. Every pair and the order of the
// cache's pairs are those of Bullet's own cache. Private to the physics layer.

#include <btBulletDynamicsCommon.h>

namespace lanesplit {

class CountedPairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // Pairs the proxy's object is in.
    static int pairCount(const btBroadphaseProxy& proxy);

private:
    static void count(btBroadphaseProxy& proxy, int change);
};

}  // namespace lanesplit
