// Cost of the physics step for N four-wheel cars driving on a flat ground, per car and step.

#include <benchmark/benchmark.h>

#include "HeapCounter.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "rigs/CarRig.h"
#include "rigs/ReferenceCar.h"

namespace lanesplit {
namespace {

// Cruising speed the cars start at, m/s: their drive and drag hold them near it.
constexpr float kCruise = 19.0f;

// The reference car, rear-wheel drive, cruising: its drag holds it near 19 m/s.
CarTuning carTuning() {
    CarTuning car = referenceCarTuning();
    car.drag = 0.05f;  // 1/s
    return car;
}

void addCar(Scene& scene, const CarTuning& tuning, Vector3 position) {
    const CarRig car = CarRig::build(scene, tuning, position);
    car.body->setVelocity(Vector3(0.0f, 0.0f, kCruise));
    for (WheelCollider* wheel : car.wheels) {
        wheel->rpm = kCruise / wheel->radius * 60.0f / (2.0f * 3.14159265f);  // rolling with the body
    }
    for (WheelCollider* wheel : car.rearWheels) wheel->motorTorque = 200.0f;  // N m
}

void CarsDriving(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    Engine engine;
    engine.service<Physics>();
    engine.scene().createObject("Ground").addComponent<PlaneCollider>();
    // Lanes 5 m apart, rows 12 m apart: nobody touches anybody.
    const CarTuning tuning = carTuning();
    for (int i = 0; i < cars; ++i) {
        const int lane = i % 32;
        const int row = i / 32;
        addCar(engine.scene(), tuning, Vector3(5.0f * float(lane), 0.5f, 12.0f * float(row)));
    }
    for (int step = 0; step < 100; ++step) engine.runFrame(0.02f);  // settle and get rolling
    // Heap calls of steady steps, counted apart from the timed loop.
    constexpr int kWatchedSteps = 50;
    const long heapBefore = heapCalls();
    for (int step = 0; step < kWatchedSteps; ++step) engine.runFrame(0.02f);
    const double heapPerStep = double(heapCalls() - heapBefore) / kWatchedSteps;
    for (auto _ : state) engine.runFrame(0.02f);  // one physics step a frame
    state.counters["per_car_step"] = benchmark::Counter(double(state.iterations()) * cars,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_calls_per_step"] = heapPerStep;
    float speed = 0.0f;
    for (Rigidbody* body : engine.scene().findObjectsOfType<Rigidbody>()) speed += body->velocity().magnitude();
    state.counters["speed_m_s"] = speed / float(cars);
}

BENCHMARK(CarsDriving)
    ->Arg(1)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace lanesplit
