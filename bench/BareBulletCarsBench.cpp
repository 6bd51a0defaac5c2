// The wheel-car scene built on bare Bullet: the same N cars (body, box, wheel positions, radii, ray
// length, suspension, drive) as btRaycastVehicles with Bullet's default ray caster on a ground
// plane, stepped at the same fixed step. This program's main runs every benchmark and then prints,
// per car count, the wheel cars' cost per car-step against this one's.

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The program's counting allocation functions live here; the wheel-car benchmark reads them too.
#define LANESPLIT_HEAP_COUNTER_DEFINE
#include "HeapCounter.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s, the physics step of the wheel-car benchmark

// The car of the wheel-car benchmark.
struct BareCarTuning {
    float mass = 1200.0f;                 // kg
    btVector3 boxHalf{0.9f, 0.3f, 2.1f};  // m, half edges of the 1.8 x 0.6 x 4.2 body box
    float boxAbove = 0.6f;                // m, box centre (and centre of mass) above the car origin
    float drag = 0.05f;                   // 1/s, the wheel cars' linear drag
    float wheelRadius = 0.35f;            // m
    float wheelX = 0.8f;                  // m, wheel centres either side of the car origin
    float wheelZ = 1.3f;                  // m, wheel centres ahead of and behind the car origin
    float suspensionDistance = 0.3f;      // m, travel; the ray is travel + radius long
    float spring = 35000.0f;              // N/m per wheel
    float damper = 4500.0f;               // N s/m per wheel
    float frictionSlip = 1.0f;            // peak grip times the load
    float motorTorque = 200.0f;           // N m on each rear wheel
    float cruise = 19.0f;                 // m/s, the speed the cars start at
};

// One bare Bullet world with N cars on a plane.
class BareCars {
public:
    BareCars(int cars, const BareCarTuning& tuning)
        : dispatcher_(&configuration_),
          world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
          raycaster_(&world_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        // Bullet's default ray caster only stands a wheel on a rigid body, so the ground is a fixed one.
        world_.addRigidBody(&ground_);

        // Bullet's suspension stiffness and damping are per unit of body mass.
        btRaycastVehicle::btVehicleTuning wheelTuning;
        wheelTuning.m_suspensionStiffness = tuning.spring / tuning.mass;
        wheelTuning.m_suspensionCompression = tuning.damper / tuning.mass;
        wheelTuning.m_suspensionDamping = tuning.damper / tuning.mass;
        wheelTuning.m_maxSuspensionTravelCm = tuning.suspensionDistance * 100.0f;
        wheelTuning.m_frictionSlip = tuning.frictionSlip;
        btVector3 inertia;
        boxShape_.calculateLocalInertia(tuning.mass, inertia);
        // The wheel cars' drag, v / (1 + drag dt) a step, as Bullet's damping (1 - d)^dt.
        const float damping = 1.0f - std::pow(1.0f / (1.0f + tuning.drag * kStep), 1.0f / kStep);
        engineForce_ = tuning.motorTorque / tuning.wheelRadius;

        for (int i = 0; i < cars; ++i) {
            // Lanes 5 m apart, rows 12 m apart, as in the wheel-car benchmark.
            const int lane = i % 32;
            const int row = i / 32;
            const btVector3 origin(5.0f * float(lane), 0.5f, 12.0f * float(row));
            btTransform start(btQuaternion::getIdentity(), origin + btVector3(0, tuning.boxAbove, 0));
            motions_.push_back(std::make_unique<btDefaultMotionState>(start));
            btRigidBody::btRigidBodyConstructionInfo info(tuning.mass, motions_.back().get(), &boxShape_, inertia);
            info.m_linearDamping = damping;
            bodies_.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody& body = *bodies_.back();
            body.setActivationState(DISABLE_DEACTIVATION);
            body.setLinearVelocity(btVector3(0, 0, tuning.cruise));
            world_.addRigidBody(&body);

            vehicles_.push_back(std::make_unique<btRaycastVehicle>(wheelTuning, &body, &raycaster_));
            btRaycastVehicle& vehicle = *vehicles_.back();
            vehicle.setCoordinateSystem(0, 1, 2);
            const btVector3 down(0, -1, 0);
            const btVector3 axle(-1, 0, 0);
            const btVector3 corners[4] = {{-tuning.wheelX, 0, tuning.wheelZ},
                                          {tuning.wheelX, 0, tuning.wheelZ},
                                          {-tuning.wheelX, 0, -tuning.wheelZ},
                                          {tuning.wheelX, 0, -tuning.wheelZ}};
            for (int w = 0; w < 4; ++w) {
                // Wheel centres in the body's frame, whose origin is the centre of mass.
                const btVector3 at = corners[w] - btVector3(0, tuning.boxAbove, 0);
                vehicle.addWheel(at, down, axle, tuning.suspensionDistance, tuning.wheelRadius, wheelTuning, w < 2);
            }
            for (int w = 2; w < 4; ++w) vehicle.applyEngineForce(engineForce_, w);
            world_.addAction(&vehicle);
        }
    }

    ~BareCars() {
        for (auto& vehicle : vehicles_) world_.removeAction(vehicle.get());
        for (auto& body : bodies_) world_.removeRigidBody(body.get());
        world_.removeRigidBody(&ground_);
    }

    void step() { world_.stepSimulation(kStep, 0, kStep); }

    float meanSpeed() const {
        float sum = 0.0f;
        for (const auto& body : bodies_) sum += body->getLinearVelocity().length();
        return bodies_.empty() ? 0.0f : sum / float(bodies_.size());
    }

private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btDefaultVehicleRaycaster raycaster_;
    btStaticPlaneShape groundShape_{btVector3(0, 1, 0), 0};
    btRigidBody ground_{0.0f, nullptr, &groundShape_};
    btBoxShape boxShape_{BareCarTuning{}.boxHalf};
    std::vector<std::unique_ptr<btDefaultMotionState>> motions_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles_;
    float engineForce_ = 0.0f;
};

void BareBulletCarsDriving(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    BareCars world(cars, BareCarTuning{});
    for (int step = 0; step < 100; ++step) world.step();  // settle and get rolling
    const long heapBefore = heapCalls();
    constexpr int kWatchedSteps = 50;
    for (int step = 0; step < kWatchedSteps; ++step) world.step();
    const double heapPerStep = double(heapCalls() - heapBefore) / kWatchedSteps;
    for (auto _ : state) world.step();
    state.counters["per_car_step"] = benchmark::Counter(double(state.iterations()) * cars,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_calls_per_step"] = heapPerStep;
    state.counters["speed_m_s"] = world.meanSpeed();
}

BENCHMARK(BareBulletCarsDriving)
    ->Arg(1)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The console report, and after it each car count's median cost per car-step of the wheel cars
// against bare Bullet's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            const auto counter = run.counters.find("per_car_step");
            if (counter == run.counters.end()) continue;
            const std::string& name = run.run_name.function_name;
            const std::string& args = run.run_name.args;
            if (name == "CarsDriving") ours_[args] = counter->second.value;
            else if (name == "BareBulletCarsDriving") bare_[args] = counter->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const auto& [args, ours] : ours_) {
            const auto bare = bare_.find(args);
            if (bare == bare_.end() || bare->second <= 0.0) continue;
            if (!header) std::printf("\n%8s %14s %14s %8s\n", "cars", "ours_us", "bare_us", "ratio");
            header = true;
            std::printf("%8s %14.3f %14.3f %8.2f\n", args.c_str(), ours * 1e6, bare->second * 1e6, ours / bare->second);
        }
    }

private:
    std::map<std::string, double> ours_;  // per car-step, seconds, by car count
    std::map<std::string, double> bare_;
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
