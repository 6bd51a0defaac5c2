// Cost of the effects a frame carries: particle systems simulated by the engine's particle service
// (N exhaust-like systems at their steady live count), and a bike's skid layer marking one decal per
// physics step with its marks fading and reused. Each benchmark also reports the heap calls of its
// watched frames per frame, which steady frames keep at zero.

#define LANESPLIT_HEAP_COUNTER_DEFINE
#include <benchmark/benchmark.h>

#include "HeapCounter.h"
#include "bike/BikeController.h"
#include "platform/effects/ParticleSimulator.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/engine/Engine.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/DecalMesh.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"
#include "rider/BikeSkid.h"
#include "rider/SkidMarksDestr.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s
constexpr int kWarmUpFrames = 300;      // 5 s: every system at its steady live count

// N particle systems, each emitting 60 particles a second that live 2 s (120 alive), spread over a
// cone and rising, moved and aged once a frame.
void BM_ParticleSystems(benchmark::State& state) {
    const int systems = static_cast<int>(state.range(0));
    Engine engine;
    for (int i = 0; i < systems; ++i) {
        GameObject& exhaust = engine.scene().createObject("exhaust");
        exhaust.transform().setPosition({float(i), 0.5f, 0.0f});
        exhaust.addComponent<ParticleSystem>([i](ParticleSystem& p) {
            p.startLifetime = 2.0f;  // s
            p.startSpeed = 1.0f;     // m/s
            p.startSize = 0.4f;      // m
            p.maxParticles = 200;
            p.gravityModifier = -0.05f;  // rising
            p.shapeAngle = 15.0f;        // degrees
            p.randomSeed = i + 1;
            p.emissionSettings.rateOverTime = 60.0f;  // particles per second
        });
    }
    for (int i = 0; i < kWarmUpFrames; ++i) engine.runFrame(kFrame);
    const long before = heapCalls();
    long long frames = 0;
    for (auto _ : state) {
        engine.runFrame(kFrame);
        ++frames;
    }
    const ParticleSimulator& simulator = engine.service<ParticleSimulator>();
    state.counters["live_particles"] = double(simulator.liveParticles());
    state.counters["heap_calls_per_frame"] = double(heapCalls() - before) / double(frames);
    state.SetItemsProcessed(state.iterations() * simulator.liveParticles());
}
BENCHMARK(BM_ParticleSystems)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// A bike whose rear wheel slides at 10 m/s: one mark per physics step, each fading for 3 s, the
// ring of kept marks reused once its first marks have ended.
void BM_SkidMarks(benchmark::State& state) {
    Engine engine;
    Material rubber("rubber", Color(0.04f, 0.04f, 0.04f, 0.85f));
    GameObject& holder = engine.scene().createObject("templates");
    holder.setActive(false);
    GameObject& mark = engine.scene().createObject("skidmark", &holder.transform());
    mark.addComponent<MeshRenderer>().setSharedMaterial(&rubber);
    mark.addComponent<DecalMesh>();
    mark.addComponent<SkidMarksDestr>();
    GameObject& root = engine.scene().createObject("bike");
    BikeController& bike = root.addComponent<BikeController>();
    bike.setEnabled(false);
    GameObject& front = engine.scene().createObject("front", &root.transform());
    GameObject& rear = engine.scene().createObject("rear", &root.transform());
    bike.coll_frontWheel = &front.addComponent<WheelCollider>();
    bike.coll_rearWheel = &rear.addComponent<WheelCollider>();
    bike.coll_frontWheel->setEnabled(false);
    bike.coll_rearWheel->setEnabled(false);
    bike.frontBrakePower = 1000.0f;  // N m, never reached
    bike.bikeSpeed = 36.0f;          // km/h
    bike.coll_rearWheel->sidewaysFriction.stiffness = 0.3f;
    bike.coll_rearWheel->isGrounded = true;
    BikeSkid& skid = root.addComponent<BikeSkid>([&](BikeSkid& s) { s.skidMarkDecal = &mark.transform(); });
    auto frame = [&] {
        bike.coll_rearWheel->groundHit.point = {0.0f, 0.0f, 10.0f * float(engine.time().frameTime())};
        engine.runFrame(kFrame);
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    const long before = heapCalls();
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["marks_kept"] = double(skid.marksKept());
    state.counters["heap_calls_per_frame"] = double(heapCalls() - before) / double(frames);
}
BENCHMARK(BM_SkidMarks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lanesplit

BENCHMARK_MAIN();
