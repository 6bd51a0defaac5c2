// Cost of one physics step per traffic car: the driver, the rigid body, four wheels, the two
// anti-roll bars and the sensor trigger, for N cars cruising round large node loops. The wheel cars of physics_bench
// (body and four wheels, no driver, no trigger) are the figure to compare with.

#define LANESPLIT_HEAP_COUNTER_DEFINE
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "HeapCounter.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/scene/Transform.h"
#include "scenes/Highway.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ESVehicleAI.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;          // s
constexpr float kInnerRadius = 300.0f;  // m, the first loop
constexpr float kLoopSpacing = 8.0f;    // m between loops
constexpr float kNodeSpacing = 25.0f;   // m between nodes along a loop
constexpr float kCarSpacing = 40.0f;    // m between cars along a loop: no sensor meets a car
constexpr int kWarmUpSteps = 900;       // 18 s: every car up to its top speed
constexpr int kWatchedSteps = 50;

// A closed chain of nodes round a circle, driven clockwise seen from above.
std::vector<Transform*> buildLoop(Scene& scene, float radius) {
    const int count = static_cast<int>(2.0f * std::numbers::pi_v<float> * radius / kNodeSpacing);
    GameObject& root = scene.createObject("loop");
    std::vector<Transform*> nodes;
    for (int i = 0; i < count; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
        GameObject& node = scene.createObject("Node", &root.transform());
        node.setTag("Nodes");
        node.transform().setPosition({radius * std::sin(a), 0.0f, radius * std::cos(a)});
        node.addComponent<ESNodeManager>();
        nodes.push_back(&node.transform());
    }
    for (int i = 0; i < count; ++i) {
        nodes[static_cast<std::size_t>(i)]->getComponent<ESNodeManager>()->NextNode =
            nodes[static_cast<std::size_t>((i + 1) % count)];
    }
    return nodes;
}

void TrafficCars(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    Engine engine;
    engine.service<Physics>();
    Scene& scene = engine.scene();
    scene.createObject("Ground").addComponent<PlaneCollider>();
    GameObject& player = scene.createObject("player");
    player.setTag("Player");
    Transform& pool = scene.createObject("AI").transform();

    int placed = 0;
    for (int loop = 0; placed < cars; ++loop) {
        const float radius = kInnerRadius + kLoopSpacing * static_cast<float>(loop);
        const std::vector<Transform*> nodes = buildLoop(scene, radius);
        const int slots = static_cast<int>(2.0f * std::numbers::pi_v<float> * radius / kCarSpacing);
        for (int slot = 0; slot < slots && placed < cars; ++slot, ++placed) {
            const std::size_t at = nodes.size() * static_cast<std::size_t>(slot) / static_cast<std::size_t>(slots);
            Transform& car = Highway::buildCar(engine, Highway::CarKind::Saloon, pool);
            car.setPosition(nodes[at]->position() + Vector3{0.0f, 0.15f, 0.0f});
            Transform* target = nodes[(at + 1) % nodes.size()];
            car.lookAt(target->position());
            car.getComponent<ESVehicleAI>()->TargetNode = target;
        }
    }
    for (int step = 0; step < kWarmUpSteps; ++step) engine.runFrame(kStep);

    // Heap calls of steady steps, counted apart from the timed loop.
    const long heapBefore = heapCalls();
    for (int step = 0; step < kWatchedSteps; ++step) engine.runFrame(kStep);
    const double heapPerStep = double(heapCalls() - heapBefore) / kWatchedSteps;
    for (auto _ : state) engine.runFrame(kStep);  // one physics step a frame
    state.counters["per_car_step"] = benchmark::Counter(double(state.iterations()) * cars,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_calls_per_step"] = heapPerStep;
    float slowest = 1e9f;
    for (Transform* car : pool.children()) slowest = std::min(slowest, car->getComponent<ESVehicleAI>()->currentspeed);
    state.counters["slowest_car"] = slowest;  // driver speed unit: all still cruising
}

BENCHMARK(TrafficCars)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace lanesplit

BENCHMARK_MAIN();
