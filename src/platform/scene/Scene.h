#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace lanesplit {

class Engine;

// The objects of the loaded scene, their components in creation order, and the operations that
// create, copy, find and destroy them.
class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Copies a template with its hierarchy, components and field values. References that pointed
    // inside the template point to the matching parts of the copy.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);

    // Deferred to the end of the frame; with a delay, after that many scaled seconds.
    void destroy(GameObject& object, float delaySeconds = 0.0f);
    void destroy(Component& component, float delaySeconds = 0.0f);
    // Kept when another scene is loaded (applies to the object's root).
    void dontDestroyOnLoad(GameObject& object);

    // First active object with the name, in creation order.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType() const;
    template <class T>
    std::vector<T*> findObjectsOfType() const;

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> rootObjects() const;
    // Components in creation order; destroyed ones leave a null until the end of the frame.
    const std::vector<Component*>& components() const { return components_; }

    // Frame-loop passes, called by the engine.
    void runStarts();
    template <class Handler>
    void forEachRunning(Handler&& handler);
    void processDestroys();
    void unloadAllBut(bool keepPersistent);
    void setIdentity(std::string name, int buildIndex);

private:
    friend class GameObject;
    friend class Component;
    void registerComponent(Component& component);
    void created(Component& component);
    void activateHierarchy(GameObject& object);
    void deactivateHierarchy(GameObject& object);
    void destroyNow(GameObject& object);
    void destroyNow(Component& component);
    struct CloneMap;
    class ScratchList;
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };
    GameObject& copyOf(const GameObject& original, Transform* parent, const Pose* worldPose);
    GameObject& cloneStructure(const GameObject& original, Transform* parent, CloneMap& map);
    void compact();

    struct TimedDestroy {
        RefBase target;
        double dueTime;
    };

    Engine* engine_;
    std::string name_;
    int buildIndex_ = -1;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<RefBase> pendingDestroys_;
    std::vector<TimedDestroy> timedDestroys_;
    int creationHold_ = 0;  // while copying, created handlers wait until fields are applied
    bool componentsRemoved_ = false;
    // Object lists for activation and deactivation, kept so that toggling objects allocates nothing
    // once the lists have grown; one per nesting level, since a handler they call may toggle
    // others. A deque, so taking a new level leaves the lists in use where they are.
    std::deque<std::vector<GameObject*>> scratchLists_;
    std::size_t scratchListsInUse_ = 0;
};

template <class T>
T* Scene::findObjectOfType() const {
    for (Component* component : components_) {
        if (!component || !component->gameObject().activeInHierarchy()) continue;
        if (auto* typed = dynamic_cast<T*>(component)) return typed;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::findObjectsOfType() const {
    std::vector<T*> found;
    for (Component* component : components_) {
        if (!component || !component->gameObject().activeInHierarchy()) continue;
        if (auto* typed = dynamic_cast<T*>(component)) found.push_back(typed);
    }
    return found;
}

template <class Handler>
void Scene::forEachRunning(Handler&& handler) {
    // Components added during the pass wait for their before-first-frame call.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (component && component->hasStarted() && component->isActiveAndEnabled()) handler(*component);
    }
}

}  // namespace lanesplit
