// Cost of one physics step (one frame) of the street's motorbike alone, with its rider seated
// (ragdoll off: kinematic bones posed by the animator) and with the rider fallen as a ragdoll. Each
// also reports the heap calls of 50 steady steps before the timed ones, per step.

#include <benchmark/benchmark.h>

#define LANESPLIT_HEAP_COUNTER_DEFINE
#include <memory>

#include "HeapCounter.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/scene/Transform.h"
#include "rider/BikeAnimation.h"
#include "rigs/MotorbikeDriveRig.h"
#include "rigs/ReferenceRider.h"
#include "rigs/RiderRig.h"
#include "scenes/Street.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s, one frame of one physics step

enum class Rider { None, Seated, Ragdoll };

void BikeStep(benchmark::State& state) {
    const auto rider = static_cast<Rider>(state.range(0));
    Engine engine;
    Scene& scene = engine.scene();
    scene.createObject("road").addComponent<PlaneCollider>();
    const MotorbikeDriveRig bike = MotorbikeDriveRig::build(scene, Street::bikeTuning(), {0.0f, 0.7f, 0.0f});
    AudioClip clip("crash", 1.0f);
    if (rider != Rider::None) {
        const RiderTuning tuning = referenceRiderTuning();
        const RiderRig rig = RiderRig::build(scene, tuning, *bike.mainBody, *bike.root);
        AudioSource& sound = bike.root->addComponent<AudioSource>([&](AudioSource& s) {
            s.playOnAwake = false;
            s.setClip(&clip);
        });
        BikeAnimation& animation = rig.addBikeAnimation(tuning, bike.root->transform(), *bike.eventPoint, sound);
        for (int i = 0; i < 50; ++i) engine.runFrame(kStep);
        if (rider == Rider::Ragdoll) {
            // Thrown off for good: the countdown never runs out, so the bones stay simulated.
            animation.timer = 1e9f;
            rig.animator->setEnabled(false);
            animation.DisableRagdoll(true);
            rig.root->transform().setParent(nullptr, true);
            for (int i = 0; i < 250; ++i) engine.runFrame(kStep);  // fallen and lying on the road
        }
    }
    bike.drive->accelFwd = 0.3f;
    for (int i = 0; i < 50; ++i) engine.runFrame(kStep);
    constexpr int kWatched = 50;
    const long heapBefore = heapCalls();
    for (int i = 0; i < kWatched; ++i) engine.runFrame(kStep);
    const double heapPerStep = double(heapCalls() - heapBefore) / kWatched;
    for (auto _ : state) engine.runFrame(kStep);
    state.SetItemsProcessed(state.iterations());
    state.counters["heap_calls_per_step"] = heapPerStep;
}
BENCHMARK(BikeStep)
    ->Arg(static_cast<int>(Rider::None))
    ->Arg(static_cast<int>(Rider::Seated))
    ->Arg(static_cast<int>(Rider::Ragdoll));

}  // namespace
}  // namespace lanesplit

BENCHMARK_MAIN();
