#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Service.h"
#include "platform/log/Log.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"
#include "platform/time/Random.h"
#include "platform/time/Routine.h"
#include "platform/time/Time.h"

namespace lanesplit {

class Component;

// The engine instance: the loaded scene, time, the random generator, the log, services, timed
// sequences and the frame loop. Everything runs on the thread that calls runFrame.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Scene& scene() { return *scene_; }
    Time& time() { return time_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    SceneRegistry& scenes() { return registry_; }

    // One frame, given the real time since the last one:
    //  1. time advances; 2. before-first-frame calls; 3. physics steps (physics-step handlers, the
    //  physics world, then trigger and collision events); 4. every-frame handlers, then timed
    //  sequences and repeated invocations; 5. animators and their IK pass; 6. after-every-frame
    //  handlers; 7. GUI pass; 8. gizmos in editor mode; 9. deferred destroys (then a requested
    //  scene load).
    void runFrame(float realDeltaSeconds);

    // The service of a type, created on first use with the engine as its argument. Its hooks run in
    // the order of T::phase (see ServicePhase).
    template <class T>
    T& service();
    template <class T>
    T* findService() const;

    // Scene loading: requests take effect at the end of the frame; loadSceneNow at once.
    // Both return false for a scene the registry does not know.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    bool loadSceneNow(std::string_view name);
    bool loadSceneNow(int buildIndex);
    const std::string& activeSceneName() const { return scene_->name(); }
    int activeSceneBuildIndex() const { return scene_->buildIndex(); }

    bool editorMode() const { return editorMode_; }
    void setEditorMode(bool editor) { editorMode_ = editor; }

    // Singletons: a component registers itself when created; the entry reads as none once it is
    // destroyed.
    template <class T>
    void registerSingleton(T& instance) {
        singletons_[std::type_index(typeid(T))] = RefBase(&instance);
    }
    template <class T>
    T* singleton() const {
        auto found = singletons_.find(std::type_index(typeid(T)));
        return found == singletons_.end() ? nullptr : static_cast<T*>(found->second.object());
    }

    // Used by Component.
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutinesOf(const Component& owner);
    void invokeRepeating(Component& owner, std::function<void()> operation, float delay, float interval);
    void cancelInvokesOf(const Component& owner);

private:
    struct Invocation {
        RefBase owner;
        std::function<void()> operation;
        double nextTime;
        double interval;
    };

    template <class Hook>
    void forEachService(Hook&& hook) {
        for (const ServiceSlot& slot : serviceOrder_) hook(*slot.service);
    }
    void resumeRoutines();
    void runInvocations();
    void applySceneLoad(const SceneRegistry::Entry& entry);

    Time time_;
    Random random_;
    Log log_;
    SceneRegistry registry_;
    std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
    struct ServiceSlot {
        ServicePhase phase;
        Service* service;
    };
    std::vector<ServiceSlot> serviceOrder_;  // sorted by phase, then by first request
    std::unordered_map<std::type_index, RefBase> singletons_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<Invocation> invocations_;
    std::optional<int> pendingLoad_;  // build index of a requested scene load
    bool editorMode_ = false;
    std::unique_ptr<Scene> scene_;
};

template <class T>
T& Engine::service() {
    const std::type_index key(typeid(T));
    auto found = services_.find(key);
    if (found != services_.end()) return static_cast<T&>(*found->second);
    auto created = std::make_unique<T>(*this);
    T& result = *created;
    auto position = std::find_if(serviceOrder_.begin(), serviceOrder_.end(),
                                 [](const ServiceSlot& slot) { return slot.phase > T::phase; });
    serviceOrder_.insert(position, ServiceSlot{T::phase, created.get()});
    services_.emplace(key, std::move(created));
    return result;
}

template <class T>
T* Engine::findService() const {
    auto found = services_.find(std::type_index(typeid(T)));
    return found == services_.end() ? nullptr : static_cast<T*>(found->second.get());
}

}  // namespace lanesplit
