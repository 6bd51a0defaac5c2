// Heap calls of steady frames: a ride on the proving ground set up as `lanesplit ride` sets it up,
// the menu's road flyover, and a car on wheel colliders. Once a ride has settled its frames, and
// so its physics steps, allocate nothing.
//
// This program replaces the global allocation functions to count them, so it is a program of its
// own. Under a sanitizer only operator new is counted (the sanitizer owns malloc).

#define LANESPLIT_HEAP_COUNTER_DEFINE
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/DemoRide.h"
#include "app/RideRecorder.h"
#include "app/RiderInputScript.h"
#include "app/ScriptedRiderInput.h"
#include "bench/HeapCounter.h"
#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "outside/RoadRider.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavWriter.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/math/Color.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {
namespace {

constexpr float kFrameDelta = 1.0f / 60.0f;  // s, the ride command's default frame rate

// Heap calls and physics steps of a run of frames.
struct Window {
    long calls = 0;
    long long steps = 0;
    double perStep() const { return steps > 0 ? double(calls) / double(steps) : double(calls); }
};

// Runs frames until the game clock reaches `seconds`.
void runUntil(Engine& engine, double seconds) {
    while (engine.time().frameTime() < seconds) engine.runFrame(kFrameDelta);
}

// Runs frames for `seconds` of game time and counts the heap calls they make.
Window watch(Engine& engine, double seconds) {
    const double end = engine.time().frameTime() + seconds;
    const long long stepsBefore = engine.time().physicsStepCount();
    const long callsBefore = heapCalls();
    runUntil(engine, end);
    Window window;
    window.calls = heapCalls() - callsBefore;
    window.steps = engine.time().physicsStepCount() - stepsBefore;
    return window;
}

// The proving ground with the built-in demonstration as its rider, watched by the ride recorder:
// the set-up of `lanesplit ride` with its defaults.
class DemonstrationRide {
public:
    Engine engine;
    BikeController* bike = nullptr;
    RideRecorder* recorder = nullptr;

    DemonstrationRide() {
        registerBuiltInScenes(engine.scenes());
        engine.random().setSeed(1);
        if (!engine.loadSceneNow("proving-ground")) return;
        bike = engine.scene().findObjectOfType<BikeController>();
        controlHub* record = findRiderInputRecord(engine.scene());
        std::string error;
        std::optional<RiderInputScript> script =
            RiderInputScript::parse(demoRideScript(), "built-in demonstration", error);
        if (!bike || !record || !script) return;
        for (KeyboardRiderInput* keyboard : engine.scene().findObjectsOfType<KeyboardRiderInput>()) {
            keyboard->setEnabled(false);
        }
        const float programmeEnd = static_cast<float>(script->instructions().back().time);
        GameObject& riderInput = engine.scene().createObject("riderInput");
        riderInput.addComponent<ScriptedRiderInput>([&](ScriptedRiderInput& input) {
            input.record = record;
            input.setScript(std::move(*script));
        });
        // After the programme the road rider rides the proving ground's oval.
        riderInput.addComponent<RoadRider>([&](RoadRider& rider) {
            rider.record = record;
            rider.startTime = programmeEnd;
        });
        recorder = &engine.service<RideRecorder>();
        recorder->watch(*bike, record, nullptr);
    }
};

TEST(RideAllocation, SettledDemonstrationRideStepsAllocateNothing) {
    DemonstrationRide ride;
    ASSERT_NE(ride.recorder, nullptr);
    // Two windows with different riding in them: full throttle through the gears, and the ride
    // off after the last restart (the script's last instruction comes at 48 s).
    struct Case {
        double from;     // s of game time the window starts at
        double seconds;  // s of game time watched
        const char* riding;
    };
    const Case cases[] = {
        {2.0, 6.0, "accelerating through the gears"},
        {50.0, 10.0, "the road rider riding off after the last restart"},
    };
    for (const Case& c : cases) {
        runUntil(ride.engine, c.from);
        const Window window = watch(ride.engine, c.seconds);
        EXPECT_GT(window.steps, 0);
        EXPECT_EQ(window.calls, 0) << c.riding << ": " << window.perStep() << " heap calls per physics step over "
                                   << window.steps << " steps";
    }
    EXPECT_GT(ride.recorder->distance(), 100.0);  // the bike did ride
}

TEST(RideAllocation, SettledDemonstrationRideWithItsSoundMixedAllocatesNothing) {
    // As `lanesplit ride --audio` mixes it: every frame's sound into a WAV (here thrown away).
    DemonstrationRide ride;
    ASSERT_NE(ride.recorder, nullptr);
    WavWriter wav;
    std::string reason;
    ASSERT_TRUE(wav.open("/dev/null", reason)) << reason;
    ASSERT_TRUE(ride.engine.service<AudioSystem>().setSink(&wav, reason)) << reason;
    runUntil(ride.engine, 4.0);
    const Window window = watch(ride.engine, 10.0);
    EXPECT_GT(window.steps, 0);
    EXPECT_EQ(window.calls, 0) << window.perStep() << " heap calls per physics step over " << window.steps << " steps";
    EXPECT_GT(wav.seconds(), 13.9);
    EXPECT_GT(wav.peak(), 0.01f);  // the bike was heard
}

TEST(RideAllocation, MenuFlyoverAllocatesNothingOnceTheRoadIsLaid) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow("menu"));
    runUntil(engine, 20.0);
    const Window window = watch(engine, 20.0);
    EXPECT_GT(window.steps, 0);
    EXPECT_EQ(window.calls, 0) << window.perStep() << " heap calls per physics step over " << window.steps << " steps";
}

// A 1200 kg car on four wheel colliders, rear-wheel drive, on flat ground.
void addCar(Scene& scene) {
    GameObject& root = scene.createObject("Car");
    root.transform().setPosition({0.0f, 0.5f, 0.0f});
    root.addComponent<BoxCollider>([](BoxCollider& c) {
        c.setCenter({0.0f, 0.6f, 0.0f});  // m
        c.setSize({1.8f, 0.6f, 4.2f});    // m
    });
    root.addComponent<Rigidbody>([](Rigidbody& b) {
        b.setMass(1200.0f);  // kg
        b.setDrag(0.05f);    // 1/s
    });
    const Vector3 corners[4] = {{-0.8f, 0.0f, 1.3f}, {0.8f, 0.0f, 1.3f}, {-0.8f, 0.0f, -1.3f}, {0.8f, 0.0f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        GameObject& wheel = scene.createObject("Wheel", &root.transform());
        wheel.transform().setLocalPosition(corners[i]);  // m
        wheel.addComponent<WheelCollider>([i](WheelCollider& w) {
            w.radius = 0.35f;                        // m
            w.motorTorque = i >= 2 ? 200.0f : 0.0f;  // N m, rear wheels
        });
    }
}

TEST(RideAllocation, WheelCarDrivingAllocatesNothing) {
    Engine engine;
    engine.service<Physics>();
    engine.scene().createObject("Ground").addComponent<PlaneCollider>();
    addCar(engine.scene());
    runUntil(engine, 3.0);
    const Window window = watch(engine, 5.0);
    EXPECT_GT(window.steps, 0);
    EXPECT_EQ(window.calls, 0) << window.perStep() << " heap calls per physics step over " << window.steps << " steps";
    EXPECT_GT(engine.scene().findObjectOfType<Rigidbody>()->velocity().magnitude(), 1.0f);  // it drives
}

// The engine-layer pieces a ride uses every frame, each on its own: after a first warming pass
// none of them allocates.
TEST(RideAllocation, GuiPassesMaterialSlotsAndTransformPosesAllocateNothingWhenRepeated) {
    Engine engine;
    Gui& gui = engine.service<Gui>();
    Material paint("paint");
    GameObject& body = engine.scene().createObject("body");
    MeshRenderer& renderer = body.addComponent<MeshRenderer>();
    renderer.setSharedMaterials({&paint, &paint});
    GameObject& wheel = engine.scene().createObject("wheel", &body.transform());

    int pass = 0;
    auto frame = [&] {
        ++pass;
        gui.beforeGui();
        gui.label({0, 0, 100, 20}, std::to_string(100 + pass % 900));
        gui.box({0, 20, 300, 20}, "a help line longer than any short string buffer");
        renderer.material(1)->color = pass % 2 ? Color::red() : Color::black();
        body.transform().setPositionAndRotation({float(pass), 0, 0}, Quaternion::euler(0, float(pass), 0));
        wheel.transform().setLocalRotation(Quaternion::euler(float(pass), 0, 0));
        return wheel.transform().position().x + wheel.transform().forward().z;
    };
    frame();
    const long before = heapCalls();
    float sum = 0.0f;
    for (int i = 0; i < 100; ++i) sum += frame();
    EXPECT_EQ(heapCalls() - before, 0);
    EXPECT_TRUE(std::isfinite(sum));
    ASSERT_EQ(gui.items().size(), 2u);
    EXPECT_EQ(gui.items()[1].text, "a help line longer than any short string buffer");
    EXPECT_NE(renderer.material(1), &paint);  // the renderer's own copy was changed
}

}  // namespace
}  // namespace lanesplit
