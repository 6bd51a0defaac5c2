// Cost of one physics step per traffic car: the driver, the rigid body, four wheels and the
// sensor trigger, for N cars cruising round large node loops. The wheel cars of physics_bench
// (body and four wheels, no driver, no trigger) are the figure to compare with. The same cars at
// junction lights: two lights on every loop, their junctions run in turn by one signal cycler per
// loop, so cars stop at red, queue and go on green. The wheel cars run in the same program
// (WheelCarsBench.cpp), and its main prints, per car count, both traffic figures against theirs.

#define LANESPLIT_HEAP_COUNTER_DEFINE
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "HeapCounter.h"
#include "platform/engine/Engine.h"
#include "platform/math/Quaternion.h"
#include "platform/outside/TrafficLightSignal.h"
#include "platform/outside/TrafficSignalCycler.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/scene/Transform.h"
#include "scenes/Highway.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ESVehicleAI.h"
#include "traffic/TrafficManager.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;          // s
constexpr float kInnerRadius = 300.0f;  // m, the first loop
constexpr float kLoopSpacing = 8.0f;    // m between loops
constexpr float kNodeSpacing = 25.0f;   // m between nodes along a loop
constexpr float kCarSpacing = 40.0f;    // m between cars along a loop: no sensor meets a car
constexpr int kWarmUpSteps = 900;       // 18 s: every car up to its top speed
constexpr int kWatchedSteps = 50;
// At the lights the traffic settles into its pattern of queues over a few light cycles (21 s
// each); the physics layer's contact lists and free lists grow to the largest queue seen, so the
// heap calls are watched over a whole cycle after five.
constexpr int kLightsWarmUpSteps = 5250;   // 105 s
constexpr int kLightsWatchedSteps = 1050;  // 21 s
// From a thousand cars the pattern is the same on every loop, so two cycles settle it.
constexpr int kLightsManyCars = 1000;
constexpr int kLightsManyWarmUpSteps = 2100;  // 42 s
// Junction lights: phase lengths of a few seconds, so that every watched cycle holds queues.
constexpr float kLightGreen = 8.0f;                     // s
constexpr float kLightAmber = 2.0f;                     // s
constexpr float kLightClearance = 1.0f;                 // s
constexpr float kLightRelease = 30.0f;                  // m
constexpr Vector3 kLightZoneCentre{0.0f, 1.0f, -3.0f};  // m, light frame
constexpr Vector3 kLightZoneSize{4.0f, 2.0f, 6.0f};     // m

// Two junctions on a loop, at opposite nodes, run in turn by a cycler.
void addLights(Scene& scene, const std::vector<Transform*>& nodes) {
    std::vector<TrafficManager*> junctions;
    for (std::size_t at : {std::size_t{0}, nodes.size() / 2}) {
        GameObject& object = scene.createObject("light");
        object.transform().setPosition(nodes[at]->position());
        object.transform().lookAt(nodes[(at + 1) % nodes.size()]->position());
        object.addComponent<BoxCollider>([](BoxCollider& zone) {
            zone.setCenter(kLightZoneCentre);
            zone.setSize(kLightZoneSize);
            zone.setIsTrigger(true);
        });
        TrafficLightSignal& light = object.addComponent<TrafficLightSignal>([](TrafficLightSignal& l) {
            l.amberTime = kLightAmber;
            l.redTime = kLightGreen;
            l.releaseDistance = kLightRelease;
            l.stoppedSpeed = 0.5f;
        });
        junctions.push_back(&scene.createObject("junction").addComponent<TrafficManager>([&](TrafficManager& j) {
            j.trafficlights.emplace_back(&light);
        }));
    }
    scene.createObject("cycler").addComponent<TrafficSignalCycler>([&](TrafficSignalCycler& c) {
        for (TrafficManager* j : junctions) c.junctions.emplace_back(j);
        c.phaseTime = kLightGreen;
        c.turnTime = kLightGreen + kLightAmber;
        c.clearanceTime = kLightClearance;
    });
}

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

void runTraffic(benchmark::State& state, bool lights) {
    const int cars = static_cast<int>(state.range(0));
    const auto buildStart = std::chrono::steady_clock::now();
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
        if (lights) addLights(scene, nodes);
        const int slots = static_cast<int>(2.0f * std::numbers::pi_v<float> * radius / kCarSpacing);
        for (int slot = 0; slot < slots && placed < cars; ++slot, ++placed) {
            const std::size_t at = nodes.size() * static_cast<std::size_t>(slot) / static_cast<std::size_t>(slots);
            // Built in place, facing its first target.
            const Vector3 position = nodes[at]->position() + Vector3{0.0f, 0.15f, 0.0f};
            Transform* target = nodes[(at + 1) % nodes.size()];
            const Quaternion facing = Quaternion::lookRotation(target->position() - position, Vector3::up());
            Transform& car = Highway::buildCar(engine, Highway::CarKind::Saloon, pool, position, facing);
            car.getComponent<ESVehicleAI>()->TargetNode = target;
        }
    }
    engine.runFrame(kStep);  // the first step sees every part's first broadphase pairs
    const double buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - buildStart).count();
    const int warmUp = !lights ? kWarmUpSteps : cars >= kLightsManyCars ? kLightsManyWarmUpSteps : kLightsWarmUpSteps;
    const int watched = lights ? kLightsWatchedSteps : kWatchedSteps;
    for (int step = 1; step < warmUp; ++step) engine.runFrame(kStep);

    // Heap calls of steady steps, counted apart from the timed loop.
    const long heapBefore = heapCalls();
    for (int step = 0; step < watched; ++step) engine.runFrame(kStep);
    const double heapPerStep = double(heapCalls() - heapBefore) / watched;
    for (auto _ : state) engine.runFrame(kStep);  // one physics step a frame
    state.counters["per_car_step"] = benchmark::Counter(double(state.iterations()) * cars,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_calls_per_step"] = heapPerStep;
    state.counters["build_s"] = buildSeconds;  // the scene built and its first step, wall seconds
    if (lights) {
        int held = 0;
        for (const TrafficLightSignal* light : scene.findObjectsOfType<TrafficLightSignal>()) {
            held += light->carsStoppedAtRed();
        }
        state.counters["stops_at_red"] = held;  // over the whole run: the lights do hold cars
        return;
    }
    float slowest = 1e9f;
    for (Transform* car : pool.children()) slowest = std::min(slowest, car->getComponent<ESVehicleAI>()->currentspeed);
    state.counters["slowest_car"] = slowest;  // driver speed unit: all still cruising
}

void TrafficCars(benchmark::State& state) { runTraffic(state, false); }
void TrafficCarsAtLights(benchmark::State& state) { runTraffic(state, true); }

BENCHMARK(TrafficCars)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(TrafficCarsAtLights)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
// The large queueing runs take minutes to settle: one repetition each.
BENCHMARK(TrafficCarsAtLights)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Repetitions(1);

// The console report, and after it per car count the cost per car-step of the traffic cars, on
// the move and at the lights, against the wheel cars' (medians where repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions == 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!single && !median) continue;
            const auto counter = run.counters.find("per_car_step");
            if (counter == run.counters.end()) continue;
            const std::string& name = run.run_name.function_name;
            const int cars = std::stoi(run.run_name.args);
            if (name == "TrafficCars") moving_[cars] = counter->second.value;
            else if (name == "TrafficCarsAtLights") lights_[cars] = counter->second.value;
            else if (name == "CarsDriving") wheel_[cars] = counter->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%6s %10s %10s %8s %10s %8s %8s\n", "cars", "wheel_us", "moving_us", "ratio", "lights_us",
                    "ratio", "vs_move");
        for (const auto& [cars, moving] : moving_) {
            const auto wheel = wheel_.find(cars);
            const auto lights = lights_.find(cars);
            const double w = wheel == wheel_.end() ? 0.0 : wheel->second;
            const double l = lights == lights_.end() ? 0.0 : lights->second;
            std::printf("%6d %10.3f %10.3f %8.2f %10.3f %8.2f %8.2f\n", cars, w * 1e6, moving * 1e6,
                        w > 0.0 ? moving / w : 0.0, l * 1e6, w > 0.0 ? l / w : 0.0, l / moving);
        }
    }

private:
    std::map<int, double> moving_;  // per car-step, seconds, by car count
    std::map<int, double> lights_;
    std::map<int, double> wheel_;
};

}  // namespace
}  // namespace lanesplit

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    lanesplit::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
