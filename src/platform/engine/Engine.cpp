/*
 * Runs the frame loop and owns what it drives: the scene, the services, timed routines and
 * repeating calls. runFrame() fixes the order in which component passes and service hooks see each
 * other's results. Deferred scene loads are applied at the very end, when no pass is running.
 * Routines and calls may add to or cancel from their own lists while these are walked, so entries
 * are only marked during a walk and erased after it.
 */
#include "platform/engine/Engine.h"

#include <algorithm>

#include "platform/scene/Component.h"

namespace lanesplit {

namespace {
// Guard against an interval so short that one frame would never finish its calls.
constexpr int kMaxInvocationsPerFrame = 1000;
}  // namespace

Engine::Engine() : scene_(std::make_unique<Scene>(*this)) {}

// Routines and invocations refer to components, so they go before the scene. The services outlast
// the scene because component handlers such as ParticleSystem::onDestroy look them up.
Engine::~Engine() {
    routines_.clear();
    invocations_.clear();
    scene_.reset();
    serviceOrder_.clear();
    services_.clear();
}

void Engine::runFrame(float realDeltaSeconds) {
    time_.beginFrame(realDeltaSeconds);
    forEachService([](Service& s) { s.frameStart(); });

    scene_->runStarts();

    // Runs zero or more times a frame, as the clock decides. Events follow the step of every
    // service, so they are handed out with all of them advanced.
    while (time_.takePhysicsStep()) {
        scene_->runPass(Scene::Pass::FixedUpdate);
        const float step = time_.fixedDeltaTime();
        forEachService([step](Service& s) { s.physicsStep(step); });
        forEachService([](Service& s) { s.physicsEvents(); });
        time_.endPhysicsStep();
    }

    scene_->runPass(Scene::Pass::Update);
    resumeRoutines();
    runInvocations();
    forEachService([](Service& s) { s.afterUpdate(); });

    forEachService([](Service& s) { s.animate(); });

    scene_->runPass(Scene::Pass::LateUpdate);

    forEachService([](Service& s) { s.beforeGui(); });
    scene_->runPass(Scene::Pass::Gui);

    if (editorMode_) {
        forEachService([](Service& s) { s.beforeGizmos(); });
        scene_->runPass(Scene::Pass::Gizmos);
    }

    scene_->processDestroys();
    forEachService([](Service& s) { s.frameEnd(); });

    if (pendingLoad_) {
        const SceneRegistry::Entry* entry = registry_.byIndex(*pendingLoad_);
        // Cleared before loading, so that a loadScene() made while the new scene is being built
        // survives until the end of the next frame.
        pendingLoad_.reset();
        if (entry) applySceneLoad(*entry);
    }
}

// Only records the index, so a later request in the same frame replaces this one. An unknown name
// leaves an earlier request standing.
bool Engine::loadScene(std::string_view name) {
    const SceneRegistry::Entry* entry = registry_.byName(name);
    if (!entry) return false;
    pendingLoad_ = entry->buildIndex;
    return true;
}

bool Engine::loadScene(int buildIndex) {
    if (!registry_.byIndex(buildIndex)) return false;
    pendingLoad_ = buildIndex;
    return true;
}

bool Engine::loadSceneNow(std::string_view name) {
    const SceneRegistry::Entry* entry = registry_.byName(name);
    if (!entry) return false;
    applySceneLoad(*entry);
    return true;
}

bool Engine::loadSceneNow(int buildIndex) {
    const SceneRegistry::Entry* entry = registry_.byIndex(buildIndex);
    if (!entry) return false;
    applySceneLoad(*entry);
    return true;
}

// Services are told while the old objects still exist. The new identity is set before build runs,
// so code called from it sees the new scene's name and index.
void Engine::applySceneLoad(const SceneRegistry::Entry& entry) {
    forEachService([](Service& s) { s.sceneUnloading(); });
    scene_->unloadAllBut(true);
    scene_->setIdentity(entry.name, entry.buildIndex);
    entry.build(*this);
}

RoutineHandle Engine::startRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        log_.warning("A timed sequence cannot start on the inactive object \"" + owner.gameObject().name() + "\"");
        return {};
    }
    routine.bindClock(time_);
    auto state = std::make_shared<RoutineState>();
    state->routine = std::move(routine);
    state->owner = owner.anchor();
    // Listed before its first resume, so a stopRoutinesOf() made from inside the routine finds it.
    // The first part runs within this call, up to the routine's first wait.
    routines_.push_back(state);
    state->routine.resume();
    return RoutineHandle(state);
}

// Only marks the entries: this may be called from a routine being resumed, and erasing would shift
// the indices resumeRoutines() is walking.
void Engine::stopRoutinesOf(const Component& owner) {
    for (auto& state : routines_) {
        if (state->owner == owner.anchor()) state->stopped = true;
    }
}

void Engine::resumeRoutines() {
    // Routines started during the walk lie beyond count; they have already run their first part
    // and wait for the next frame. The copied pointer keeps the state valid if the list grows.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<RoutineState> state = routines_[i];
        if (state->stopped || state->routine.done() || !*state->owner) continue;
        if (state->routine.due()) state->routine.resume();
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const auto& s) { return s->stopped || s->routine.done() || !*s->owner; }),
                    routines_.end());
}

void Engine::invokeRepeating(Component& owner, std::function<void()> operation, float delay, float interval) {
    invocations_.push_back(
        {RefBase(&owner), std::move(operation), time_.frameTime() + double(delay), double(interval)});
}

void Engine::cancelInvokesOf(const Component& owner) {
    for (auto& invocation : invocations_) {
        if (invocation.owner.object() == &owner) invocation.owner.reset();
    }
}

void Engine::runInvocations() {
    // The small allowance keeps rounding in the summed times from putting a call off by a frame.
    const double now = time_.frameTime() + 1e-9;
    const std::size_t count = invocations_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Catches up on a long frame: with an interval of 0.1 s and a next time of 0.1, a frame at
        // 0.25 calls twice and leaves 0.3. If 1600 calls are due, 1000 run now and the others stay
        // due for the next frame.
        for (int calls = 0; calls < kMaxInvocationsPerFrame; ++calls) {
            // Fetched anew for each call, since the operation may grow the list and move its
            // entries. For the same reason nextTime is advanced before the call. An operation that
            // cancels its owner's calls ends the loop at the next owner test.
            Invocation& invocation = invocations_[i];
            auto* owner = static_cast<Component*>(invocation.owner.object());
            if (!owner || invocation.nextTime > now) break;
            if (invocation.interval > 0.0) invocation.nextTime += invocation.interval;
            else invocation.owner.reset();  // a non-positive interval calls once
            // Calls wait while the owner's object is inactive; the schedule keeps running.
            if (owner->gameObject().activeInHierarchy()) {
                std::function<void()> operation = invocation.operation;  // the call may add invocations
                operation();
            }
        }
    }
    invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                      [](const Invocation& inv) { return !inv.owner.alive(); }),
                       invocations_.end());
}

}  // namespace lanesplit
