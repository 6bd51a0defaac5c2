#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/ComponentTypes.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Object.h"
#include "platform/time/Routine.h"

namespace lanesplit {

class Collider;
class Engine;
class GameObject;
class Log;
class Random;
class Scene;
class Time;
class Transform;
struct Collision;

// Base of every behaviour. Override only the handlers a component needs; the engine calls them at
// fixed points of the frame (see Engine::runFrame) and never on inactive objects or disabled
// components. The per-frame handlers (fixedUpdate, update, lateUpdate, onGui, onDrawGizmos) are
// private here: their empty bodies tell the scene that the component does not handle that pass, so
// it is left out of the pass from then on. An override may be public; it must not call these.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;
    Time& time() const;
    Random& random() const;
    Log& log() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an active object; kept up to date as either changes.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }

    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    // Timed sequences: run at once to the first wait, then resumed by the frame loop; they stop
    // when this component's object is deactivated or the component is destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();
    // Calls `operation` every `interval` scaled seconds after a first `delay`.
    void invokeRepeating(std::function<void()> operation, float delay, float interval);
    void cancelInvokes();

    // Handlers.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void onCollisionStay(const Collision& collision) { (void)collision; }
    virtual void onCollisionExit(const Collision& collision) { (void)collision; }
    virtual void onTriggerEnter(Collider& other) { (void)other; }
    virtual void onTriggerStay(Collider& other) { (void)other; }
    virtual void onTriggerExit(Collider& other) { (void)other; }
    virtual void onAnimatorIk(int layerIndex) { (void)layerIndex; }
    virtual void onDrawGizmosSelected() {}

    // This component as the class made with ComponentOf whose tag is given (see ComponentOf),
    // none when it is not one: a lookup by type that needs no dynamic_cast.
    virtual void* asClass(const void* classTag) {
        (void)classTag;
        return nullptr;
    }

    // Describes the component's fields, by name and in order, once.
    virtual void visitFields(FieldVisitor& visitor) { (void)visitor; }
    // A fresh instance of the same type with its creation values (copying then applies fields).
    virtual std::unique_ptr<Component> newBlank() const = 0;
    // The class name, for dumps and logs.
    std::string typeName() const;

    bool hasAwoken() const { return awoken_; }
    bool hasStarted() const { return started_; }

private:
    friend class GameObject;
    friend class Scene;
    // Per-frame handlers, called only by the scene's passes (see above).
    virtual void fixedUpdate();
    virtual void update();
    virtual void lateUpdate();
    virtual void onGui();
    virtual void onDrawGizmos();
    void refreshActiveAndEnabled();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;
    bool destroyPending_ = false;
    std::uint8_t unhandledPasses_ = 0;  // one bit per Scene::Pass the class leaves to these bodies
};

// Supplies newBlank() for a concrete component, class Foo : public ComponentOf<Foo> {...}, and
// registers the class by name with ComponentTypes.
template <class Self, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    // The class this ComponentOf was made for (a class derived from it without its own
    // ComponentOf inherits this and so is told apart), and its tag: the address of its own
    // variable, one per class.
    using ComponentOfClass = Self;
    static const void* classTag() { return &tag_; }

    std::unique_ptr<Component> newBlank() const override {
        (void)registered_;
        return std::make_unique<Self>();
    }
    void* asClass(const void* classTag) override {
        return classTag == &tag_ ? static_cast<void*>(static_cast<Self*>(this)) : Base::asClass(classTag);
    }

private:
    static inline const char tag_ = 0;
    static std::unique_ptr<Component> make() { return std::make_unique<Self>(); }
    static inline const bool registered_ = ComponentTypes::add(typeid(Self), &ComponentOf::make);
};

}  // namespace lanesplit

#include "platform/scene/GameObject.h"

namespace lanesplit {

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return owner_->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
    return owner_->getComponentInParent<T>();
}

}  // namespace lanesplit
