/*
 * Turns a ragdoll on or off by walking the hierarchy once and then reusing the raw pointers it
 * found. set() decides whether the lists are still valid, collect() fills them depth first, and
 * kindOf() sorts each component through a small table that learnKind() extends. The switch is
 * applied on every call, even when the lists are reused.
 */
#include "rider/RagdollSwitch.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void RagdollSwitch::set(Transform& root, bool active) {
    const Scene& scene = root.gameObject().scene();
    // The lists hold plain pointers, so a changed structure count must force a new walk before
    // they are used again. The first call collects because the remembered root is null.
    if (collectedRoot_ != &root || collectedScene_ != &scene || collectedChanges_ != scene.structureChanges()) {
        bodies_.clear();
        colliders_.clear();
        collect(root.gameObject());
        collectedRoot_ = &root;
        collectedScene_ = &scene;
        collectedChanges_ = scene.structureChanges();
    }
    for (Rigidbody* body : bodies_) body->setIsKinematic(!active);
    for (Collider* collider : colliders_) collider->setEnabled(active);
}

void RagdollSwitch::collect(GameObject& object) {
    // An inactive object ends the walk for its whole subtree, so parts below it keep their present
    // state.
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
        Component& c = *component;
        switch (kindOf(c)) {
            case Kind::Body:
                // The kind was learned by a dynamic_cast on this same class, which makes the
                // unchecked cast valid.
                bodies_.push_back(static_cast<Rigidbody*>(&c));
                break;
            case Kind::Collider:
                colliders_.push_back(static_cast<Collider*>(&c));
                break;
            case Kind::Other:
                break;
        }
    }
    for (Transform* child : object.transform().children()) collect(child->gameObject());
}

RagdollSwitch::Kind RagdollSwitch::kindOf(Component& component) {
    const std::type_info* type = &typeid(component);
    for (std::size_t i = 0; i < knownCount_; ++i) {
        if (known_[i].type == type) return known_[i].kind;
    }
    return learnKind(component, type);
}

RagdollSwitch::Kind RagdollSwitch::learnKind(Component& component, const std::type_info* type) {
    Kind kind = Kind::Other;
    if (dynamic_cast<Rigidbody*>(&component)) kind = Kind::Body;
    else if (dynamic_cast<Collider*>(&component)) kind = Kind::Collider;
    // Once the 16 entries are used up, a further class is still sorted correctly but goes through
    // the casts each time.
    if (knownCount_ < known_.size()) known_[knownCount_++] = {type, kind};
    return kind;
}

}  // namespace lanesplit
