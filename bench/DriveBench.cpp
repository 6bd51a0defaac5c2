// Cost of one physics step of a motorbike cruising on flat asphalt: the street's bike on the
// outside motorbike drive, and the proving ground's bike on the own bike physics (BikeController)
// for comparison, each brought to 100 km/h and then held at a quarter throttle (it settles a
// little above). Each also reports the heap calls of its steady steps and its speed at the end.

#define LANESPLIT_HEAP_COUNTER_DEFINE
#include <benchmark/benchmark.h>

#include "HeapCounter.h"
#include "bike/controlHub.h"
#include "platform/engine/Engine.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/scene/Transform.h"
#include "rigs/BikeRig.h"
#include "rigs/MotorbikeDriveRig.h"
#include "scenes/ProvingGround.h"
#include "scenes/Street.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s: one physics step a frame

void ground(Engine& engine) {
    engine.scene().createObject("ground").addComponent<PlaneCollider>([](PlaneCollider& p) { p.setFriction(0.9f); });
}

// Runs steady steps: first 50 counted for heap calls, then the timed ones. Every 500 steps (about
// 14 km) the bike is put back near the origin, untimed, keeping its motion: far out, single
// precision would no longer hold the ride together.
void measure(benchmark::State& state, Engine& engine, Transform& bike) {
    constexpr int kWatchedSteps = 50;
    const long heapBefore = heapCalls();
    for (int step = 0; step < kWatchedSteps; ++step) engine.runFrame(kStep);
    const double heapPerStep = double(heapCalls() - heapBefore) / kWatchedSteps;
    int steps = 0;
    for (auto _ : state) {
        engine.runFrame(kStep);
        if (++steps % 500 == 0) {
            state.PauseTiming();
            const Vector3 at = bike.position();
            bike.setPosition({at.x, at.y, 0.0f});
            state.ResumeTiming();
        }
    }
    state.counters["heap_calls_per_step"] = heapPerStep;
}

void MotorbikeDriveStep(benchmark::State& state) {
    Engine engine;
    ground(engine);
    MotorbikeDriveRig bike = MotorbikeDriveRig::build(engine.scene(), Street::bikeTuning(), {0.0f, 0.7f, 0.0f});
    bike.drive->accelFwd = 1.0f;
    while (bike.drive->speed < 100.0f) engine.runFrame(kStep);
    bike.drive->accelFwd = 0.25f;  // settles near 126 km/h against the air
    measure(state, engine, bike.root->transform());
    state.counters["speed_kmh"] = bike.drive->speed;
}
BENCHMARK(MotorbikeDriveStep);

void OwnBikeStep(benchmark::State& state) {
    Engine engine;
    ground(engine);
    controlHub& record = engine.scene().createObject("gameScenario").addComponent<controlHub>();
    BikeRig bike = BikeRig::build(engine.scene(), ProvingGround::bikeTuning(), ProvingGround::kStartPosition);
    record.Vertical = 0.9f;
    while (bike.controller->bikeSpeed < 100.0f) engine.runFrame(kStep);
    record.Vertical = 0.25f;  // settles near 115 km/h
    measure(state, engine, bike.root->transform());
    state.counters["speed_kmh"] = bike.controller->bikeSpeed;
}
BENCHMARK(OwnBikeStep);

}  // namespace
}  // namespace lanesplit

BENCHMARK_MAIN();
