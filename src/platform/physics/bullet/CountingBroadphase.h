#pragma once

// Bullet's dynamic-tree broadphase, counting the calls that may change its trees, so what a walk of
// the trees found can be used again until they change. Private to the physics layer.

#include <btBulletCollisionCommon.h>

namespace lanesplit {

class CountingBroadphase : public btDbvtBroadphase {
public:
    // Grows with every call that may change a tree: a leaf made, moved or removed, and each pass
    // of the pair search (which also reshapes the trees a little).
    long changes() const { return changes_; }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override {
        ++changes_;
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                             collisionFilterMask, dispatcher);
    }
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        ++changes_;
        btDbvtBroadphase::destroyProxy(proxy, dispatcher);
    }
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override {
        ++changes_;
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    }
    void calculateOverlappingPairs(btDispatcher* dispatcher) override {
        ++changes_;
        btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    }
    void resetPool(btDispatcher* dispatcher) override {
        ++changes_;
        btDbvtBroadphase::resetPool(dispatcher);
    }

private:
    long changes_ = 0;
};

}  // namespace lanesplit
