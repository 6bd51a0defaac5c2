#pragma once

namespace lanesplit {

class Engine;

// Where a service runs within each hook of the frame: every service of an earlier phase before any
// of a later one, and within a phase in the order they were first asked for. Every service class
// declares its phase as `static constexpr ServicePhase phase`.
enum class ServicePhase {
    Input,         // what the host fed in is settled before anything reads it
    Simulation,    // the physics world and its events
    Presentation,  // animation, sound, effects, render data, GUI, gizmos
    Storage,       // resources and stored preferences
    Observer,      // recorders of what happened: they see every other service's work of the hook
};

// An engine-wide service (physics, input, audio, GUI and so on). The frame loop calls each hook at
// its point of the frame, services in their phase order.
class Service {
public:
    explicit Service(Engine& engine) : engine_(&engine) {}
    virtual ~Service() = default;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    Engine& engine() const { return *engine_; }

    // Start of the frame, after time has advanced.
    virtual void frameStart() {}
    // Once per fixed step, after every physics-step handler: the physics world steps here.
    virtual void physicsStep(float fixedDelta) { (void)fixedDelta; }
    // After the physics world stepped: trigger and collision events are delivered here.
    virtual void physicsEvents() {}
    // After every-frame handlers, timed sequences and repeated invocations.
    virtual void afterUpdate() {}
    // Animators update and run their IK pass.
    virtual void animate() {}
    // Before the components' GUI pass.
    virtual void beforeGui() {}
    // Before the components draw gizmos (editor mode only).
    virtual void beforeGizmos() {}
    // Last thing in the frame, after deferred destroys.
    virtual void frameEnd() {}
    // The loaded scene's objects are about to be destroyed by a scene load.
    virtual void sceneUnloading() {}

private:
    Engine* engine_;
};

}  // namespace lanesplit
