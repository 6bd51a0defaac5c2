#include "rider/RagdollSwitch.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void RagdollSwitch::set(Transform& root, bool active) {
    bodies_.clear();
    colliders_.clear();
    collect(root.gameObject());
    for (Rigidbody* body : bodies_) body->setIsKinematic(!active);
    for (Collider* collider : colliders_) collider->setEnabled(active);
}

void RagdollSwitch::collect(GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
        if (auto* body = dynamic_cast<Rigidbody*>(component.get())) bodies_.push_back(body);
        else if (auto* collider = dynamic_cast<Collider*>(component.get())) colliders_.push_back(collider);
    }
    for (Transform* child : object.transform().children()) collect(child->gameObject());
}

}  // namespace lanesplit
