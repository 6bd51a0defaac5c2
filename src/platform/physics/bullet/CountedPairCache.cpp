/*
 * Keeps in each collision object the number of cached pairs it is in. Adding and removing go to
 * Bullet's cache first, then both objects' counts move by one if the cache's size changed. The two
 * per-proxy passes read that count and do nothing at zero.
 */
#include "platform/physics/bullet/CountedPairCache.h"

namespace lanesplit {

namespace {

// The count lives in the collision object's third user index, which nothing else uses; a new
// object's -1 reads as none.
btCollisionObject& objectOf(const btBroadphaseProxy& proxy) {
    return *static_cast<btCollisionObject*>(proxy.m_clientObject);
}

}  // namespace

int CountedPairCache::pairCount(const btBroadphaseProxy& proxy) {
    const int stored = objectOf(proxy).getUserIndex3();
    return stored < 0 ? 0 : stored;
}

void CountedPairCache::count(btBroadphaseProxy& proxy, int change) {
    // Going through pairCount makes a new object's first pair store 1, where adding to the raw -1
    // would give 0.
    objectOf(proxy).setUserIndex3(pairCount(proxy) + change);
}

btBroadphasePair* CountedPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    // A pair already cached is returned too, so only the size tells whether one was added.
    if (getNumOverlappingPairs() != before) {
        count(*proxy0, 1);
        count(*proxy1, 1);
    }
    return pair;
}

void* CountedPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                              btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* userData = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() != before) {
        count(*proxy0, -1);
        count(*proxy1, -1);
    }
    return userData;
}

void CountedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (pairCount(*proxy) > 0) btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
}

void CountedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Bullet drops each match through the virtual removeOverlappingPair, which lowers the counts.
    if (pairCount(*proxy) > 0) btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
}

}  // namespace lanesplit
