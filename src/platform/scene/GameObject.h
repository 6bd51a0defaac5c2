/*
 * Declares the scene object that owns a set of components, and defines the templates that add them
 * and look them up by type. Typed adding builds and configures the component, then passes it to
 * the untyped addComponent(), which stores and registers it. The lookups decide a match with
 * componentAs(); those for children search the list from componentsInHierarchy(), and the one for
 * parents climbs through parentObject(). Scene is a friend and writes the life-cycle flags
 * directly.
 */
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Object.h"

namespace lanesplit {

class Collider;
class Component;
class Scene;
class Transform;
struct Collision;

// A scene object: name, tag, layer, active flag, one transform and its components.
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    // Adds a component. `configure` sets its scene values before its created handler runs.
    template <class T, class Configure>
    T& addComponent(Configure&& configure);
    template <class T>
    T& addComponent() {
        return addComponent<T>([](T&) {});
    }
    Component& addComponent(std::unique_ptr<Component> component);

    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    // Starts with this object itself and takes no notice of active flags.
    template <class T>
    T* getComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Event delivery to every active, enabled component of this object.
    void sendCollisionEnter(const Collision& collision);
    void sendCollisionStay(const Collision& collision);
    void sendCollisionExit(const Collision& collision);
    void sendTriggerEnter(Collider& other);
    void sendTriggerStay(Collider& other);
    void sendTriggerExit(Collider& other);
    void sendAnimatorIk(int layerIndex);

    bool destroyPending() const { return destroyPending_; }
    // Kept when another scene is loaded (Scene::dontDestroyOnLoad).
    bool persistent() const { return persistent_; }
    GameObject* parentObject() const;
    // Components of this object and its descendants, depth first, skipping inactive objects unless
    // asked to include them.
    std::vector<Component*> componentsInHierarchy(bool includeInactive) const;

private:
    friend class Scene;
    friend class Transform;
    template <class Handler>
    void forEachLiveComponent(Handler&& handler);
    void attach(Component& component);
    void refreshActiveInHierarchy();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    // This object's own switch; it keeps its value while a parent is inactive.
    bool activeSelf_ = true;
    // Cached result of activeSelf_ and the parent's own cached flag. Scene rewrites it for a whole
    // subtree, parents before children.
    bool activeInHierarchy_ = true;
    // Set by an undelayed Scene::destroy(), so that a second request is not queued.
    bool destroyPending_ = false;
    // Set once destruction has begun; the object stays allocated until Scene::compact(), and the
    // scene's searches pass over it.
    bool destroyed_ = false;
    bool persistent_ = false;  // survives scene loads
    // Borrowed from the first element of components_, which owns it.
    Transform* transform_ = nullptr;
    // In the order of adding, which is also the order of lookups and event delivery.
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace lanesplit

#include "platform/scene/Component.h"

namespace lanesplit {

template <class T, class Configure>
T& GameObject::addComponent(Configure&& configure) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto component = std::make_unique<T>();
    T& added = *component;
    // Runs while the component has no owner and is not registered yet, so `configure` can set the
    // component's own values but must not rely on its game object.
    configure(added);
    addComponent(std::unique_ptr<Component>(std::move(component)));
    return added;
}

// `component` as a T, or none: through its class tag for a class made with ComponentOf (a
// virtual call or two, where a dynamic_cast that fails compares type names), else dynamic_cast.
template <class T>
T* componentAs(Component* component) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (requires { typename Plain::ComponentOfClass; }) {
        // A class derived from a ComponentOf class inherits this alias, which then names the base
        // and not the class asked for. Matching by tag is kept for the class that the alias names
        // exactly.
        if constexpr (std::is_same_v<typename Plain::ComponentOfClass, Plain>) {
            return static_cast<T*>(component->asClass(Plain::classTag()));
        } else {
            return dynamic_cast<T*>(component);
        }
    } else {
        // Other types, such as an interface that a component also implements, are found by a
        // cross-cast.
        return dynamic_cast<T*>(component);
    }
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& component : components_) {
        if (auto* typed = componentAs<T>(component.get())) return typed;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
        if (auto* typed = componentAs<T>(component.get())) found.push_back(typed);
    }
    return found;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    // This object's own components come first, so a match here wins over one in a child. The whole
    // list is built before the search, even if its first entry matches.
    for (Component* candidate : componentsInHierarchy(includeInactive)) {
        if (auto* typed = componentAs<T>(candidate)) return typed;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    for (Component* candidate : componentsInHierarchy(includeInactive)) {
        if (auto* typed = componentAs<T>(candidate)) found.push_back(typed);
    }
    return found;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* at = this; at; at = at->parentObject()) {
        if (T* found = at->getComponent<T>()) return found;
    }
    return nullptr;
}

}  // namespace lanesplit
