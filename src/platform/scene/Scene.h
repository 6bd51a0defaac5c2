#pragma once

#include <array>
#include <cstdint>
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

    // While held, added components wait for their created handlers (as a copy's do while its fields
    // are applied); the release runs them in creation order, on active objects. For building a
    // scene whose fields reference one another before any handler runs.
    void holdCreatedHandlers();
    // With runHandlers false the held components are left without their created handlers (a
    // scene given up half built).
    void releaseCreatedHandlers(bool runHandlers = true);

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

    // The frame-loop passes over components, in frame order.
    enum class Pass : std::uint8_t { FixedUpdate, Update, LateUpdate, Gui, Gizmos };
    static constexpr std::size_t kPassCount = 5;
    static constexpr std::uint8_t passBit(Pass pass) { return std::uint8_t(1u << unsigned(pass)); }

    // Frame-loop steps, called by the engine.
    void runStarts();
    // Calls the pass's handler on each started, active and enabled component, in creation order.
    // Components added during the pass wait for their before-first-frame call.
    void runPass(Pass pass);
    void processDestroys();
    void unloadAllBut(bool keepPersistent);
    void setIdentity(std::string name, int buildIndex);

    // Counts the changes to the scene's structure: an object's parent, its components or whether it
    // is active in the hierarchy. While it stands, a walk of a hierarchy meets the same objects and
    // components in the same order.
    std::uint64_t structureChanges() const { return structureChanges_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    void noteStructureChange() { ++structureChanges_; }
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
    // Replaces the component with a null in the creation-order lists.
    void forget(Component& component);
    template <Pass P>
    void runPassOf();
    void compactPasses();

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
    int creationHold_ = 0;       // while copying, created handlers wait until fields are applied
    std::vector<RefBase> held_;  // components added under holdCreatedHandlers
    bool holding_ = false;
    bool componentsRemoved_ = false;
    std::uint64_t structureChanges_ = 0;
    // For each pass, the components that may handle it, in creation order. A component whose class
    // leaves the handler empty is dropped the first time it is called; nulls and dropped members are
    // removed at the end of the frame, in place, so steady frames allocate nothing.
    struct PassList {
        std::vector<Component*> members;
        bool needsCompacting = false;
    };
    std::array<PassList, kPassCount> passes_;
    // Components still waiting for their before-first-frame call, in creation order; the started
    // ones leave it as the starts pass ends.
    std::vector<Component*> unstarted_;
    int passesRunning_ = 0;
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
        if (auto* typed = componentAs<T>(component)) return typed;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::findObjectsOfType() const {
    std::vector<T*> found;
    for (Component* component : components_) {
        if (!component || !component->gameObject().activeInHierarchy()) continue;
        if (auto* typed = componentAs<T>(component)) found.push_back(typed);
    }
    return found;
}

}  // namespace lanesplit
