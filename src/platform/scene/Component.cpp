/*
 * Gives a component its surroundings and its enabled state. The accessors reach the scene and
 * engine through owner_, which is null during construction, so a constructor must not use them.
 * Routines and repeated calls are passed to the engine with this component as their owner.
 */
#include "platform/scene/Component.h"

#include <typeinfo>

#include "platform/engine/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }
Time& Component::time() const { return engine().time(); }
Random& Component::random() const { return engine().random(); }
Log& Component::log() const { return engine().log(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Refreshed before the handlers run, so that onEnable() and onDisable() already see the new
    // isActiveAndEnabled().
    refreshActiveAndEnabled();
    // Without an owner, before awake or on an inactive object, only the flags change and no
    // handler is called.
    if (!owner_ || !awoken_ || !owner_->activeInHierarchy()) return;
    if (enabled && !enableNotified_) {
        // Set before the call: if onEnable() disables the component again, the nested call finds
        // the flag set and runs onDisable(), keeping the two paired.
        enableNotified_ = true;
        onEnable();
    } else if (!enabled && enableNotified_) {
        enableNotified_ = false;
        onDisable();
    }
}

void Component::refreshActiveAndEnabled() { activeAndEnabled_ = enabled_ && owner_ && owner_->activeInHierarchy(); }

// Reached only by components whose class does not override the handler.
void Component::fixedUpdate() { unhandledPasses_ |= Scene::passBit(Scene::Pass::FixedUpdate); }
void Component::update() { unhandledPasses_ |= Scene::passBit(Scene::Pass::Update); }
void Component::lateUpdate() { unhandledPasses_ |= Scene::passBit(Scene::Pass::LateUpdate); }
void Component::onGui() { unhandledPasses_ |= Scene::passBit(Scene::Pass::Gui); }
void Component::onDrawGizmos() { unhandledPasses_ |= Scene::passBit(Scene::Pass::Gizmos); }

RoutineHandle Component::startRoutine(Routine routine) { return engine().startRoutine(*this, std::move(routine)); }

void Component::stopRoutine(const RoutineHandle& handle) {
    // Only marks the routine's shared state; a handle without state is ignored.
    if (auto state = handle.state()) state->stopped = true;
}

void Component::stopAllRoutines() { engine().stopRoutinesOf(*this); }

void Component::invokeRepeating(std::function<void()> operation, float delay, float interval) {
    engine().invokeRepeating(*this, std::move(operation), delay, interval);
}

void Component::cancelInvokes() { engine().cancelInvokesOf(*this); }

std::string Component::typeName() const { return ComponentTypes::nameOf(typeid(*this)); }

}  // namespace lanesplit
