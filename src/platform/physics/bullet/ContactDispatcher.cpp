#include "platform/physics/bullet/ContactDispatcher.h"

#include "platform/physics/bullet/PhysicsWorld.h"

namespace lanesplit {

ContactDispatcher::ContactDispatcher(btCollisionConfiguration* configuration, PhysicsWorld& world)
    : btCollisionDispatcher(configuration), world_(world) {}

void ContactDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                                  btDispatcher* dispatcher) {
    btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, info, dispatcher);
    world_.filterContacts();
}

}  // namespace lanesplit
