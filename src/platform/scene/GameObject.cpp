/*
 * Keeps a scene object's components and passes state changes and events on to them. Switching an
 * object on or off only works out here whether its effective state changes; the scene then updates
 * the whole subtree and runs the handlers. Added components are also handed to the scene, which
 * drives their later life. Collision, trigger and animator events share one loop that reaches only
 * components that have awoken and are active and enabled.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

// The transform is put in directly rather than through addComponent(), so it is the first
// component and is not registered with the scene: it gets no created handler and no pass.
GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    transform_->owner_ = this;
    transform_->refreshActiveAndEnabled();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Newest first, the transform last: a component may still read its object while it goes.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::setLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

// The parent's cached flag already stands for what lies above it, so one look up is enough. Under
// an inactive parent, setActive(true) changes activeSelf_ but the effective state stays false, and
// no handler runs.
void GameObject::refreshActiveInHierarchy() {
    const GameObject* parent = parentObject();
    const bool nowActive = activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (nowActive == activeInHierarchy_) return;
    if (nowActive) scene_->activateHierarchy(*this);
    else scene_->deactivateHierarchy(*this);
}

// `component` must not be null. Its owner is set and it is stored before registering, because
// registerComponent() reads its object and may run its awake() at once.
Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    Component& added = *component;
    added.owner_ = this;
    added.refreshActiveAndEnabled();
    components_.push_back(std::move(component));
    scene_->noteStructureChange();
    scene_->registerComponent(added);
    return added;
}

GameObject* GameObject::parentObject() const {
    Transform* parent = transform_->parent();
    return parent ? &parent->gameObject() : nullptr;
}

std::vector<Component*> GameObject::componentsInHierarchy(bool includeInactive) const {
    std::vector<Component*> found;
    // An inactive object ends its branch, since what lies below it is inactive too.
    if (!includeInactive && !activeInHierarchy_) return found;
    for (const auto& component : components_) found.push_back(component.get());
    for (Transform* child : transform_->children()) {
        for (Component* below : child->gameObject().componentsInHierarchy(includeInactive)) found.push_back(below);
    }
    return found;
}

template <class Handler>
void GameObject::forEachLiveComponent(Handler&& handler) {
    // Index loop: a handler may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* component = components_[i].get();
        if (component->hasAwoken() && component->isActiveAndEnabled()) handler(*component);
    }
}

void GameObject::sendCollisionEnter(const Collision& collision) {
    forEachLiveComponent([&](Component& c) { c.onCollisionEnter(collision); });
}
void GameObject::sendCollisionStay(const Collision& collision) {
    forEachLiveComponent([&](Component& c) { c.onCollisionStay(collision); });
}
void GameObject::sendCollisionExit(const Collision& collision) {
    forEachLiveComponent([&](Component& c) { c.onCollisionExit(collision); });
}
void GameObject::sendTriggerEnter(Collider& other) {
    forEachLiveComponent([&](Component& c) { c.onTriggerEnter(other); });
}
void GameObject::sendTriggerStay(Collider& other) {
    forEachLiveComponent([&](Component& c) { c.onTriggerStay(other); });
}
void GameObject::sendTriggerExit(Collider& other) {
    forEachLiveComponent([&](Component& c) { c.onTriggerExit(other); });
}
void GameObject::sendAnimatorIk(int layerIndex) {
    forEachLiveComponent([&](Component& c) { c.onAnimatorIk(layerIndex); });
}

}  // namespace lanesplit
