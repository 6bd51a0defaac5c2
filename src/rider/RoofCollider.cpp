/*
 * Reacts to a collision by deactivating the root object, so everything beneath it goes inactive
 * too.
 */
#include "rider/RoofCollider.h"

#include "platform/log/Log.h"
#include "platform/physics/Collision.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void RoofCollider::onCollisionEnter(const Collision& collision) {
    const GameObject* other = collision.gameObject();
    // A collision without an object logs an empty line.
    log().info(other ? other->name() : std::string());
    GameObject& root = transform().root().gameObject();
    root.setActive(false);
    log().info(root.name() + " DISABLED ");
}

}  // namespace lanesplit
