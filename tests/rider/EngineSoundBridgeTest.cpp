/*
 * Checks how EngineSoundBridge carries a motorbike drive's state to the engine sound synthesizer.
 * Tests stage the drive's fields and the input axis, run a frame and read the synthesizer's fields
 * back. BridgeStage already runs one frame while it is built, so every test starts with the limits
 * passed on and the drive's own sound objects off. The last test covers the bridge losing its
 * drive and taking another from the race director's player.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/outside/EngineSoundSynth.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/RaceDirector.h"
#include "rider/EngineSoundBridge.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s

// A drive whose physics never runs (disabled, its state staged), its three engine-sound objects,
// and the synthesizer with the bridge on the same object.
struct BridgeStage {
    Engine engine;
    GameObject& root = engine.scene().createObject("street bike");
    MotorbikeDrive& drive = root.addComponent<MotorbikeDrive>();
    GameObject& idle = sound("idle engine");
    GameObject& low = sound("low engine");
    GameObject& high = sound("high engine");
    EngineSoundSynth& synth = root.addComponent<EngineSoundSynth>();
    // A pointer, since the bridge is added only in the constructor body, after the drive's fields
    // have been filled in.
    EngineSoundBridge* bridge = nullptr;

    GameObject& sound(const char* name) { return engine.scene().createObject(name, &root.transform()); }

    BridgeStage() {
        drive.setEnabled(false);
        drive.bikeSounds.IdleEngine = &idle;
        drive.bikeSounds.LowEngine = &low;
        drive.bikeSounds.HighEngine = &high;
        drive.bikeSetting.LimitForwardSpeed = 220.0f;  // km/h
        drive.bikeSetting.idleRPM = 1200.0f;           // rpm
        drive.currentGear = 2;
        bridge = &root.addComponent<EngineSoundBridge>([this](EngineSoundBridge& b) {
            b.bikeDrive = &drive;
            b.bike = &root;
        });
        engine.runFrame(kFrame);
    }
};

TEST(EngineSoundBridge, SilencesTheDrivesSoundsAndSetsTheSynthesizersLimits) {
    BridgeStage s;
    EXPECT_TRUE(s.engine.log().contains("BIKE = street bike"));
    EXPECT_EQ(s.bridge->resMob.get(), &s.synth);
    EXPECT_FLOAT_EQ(s.synth.maxRPMLimit, 5400.0f);
    EXPECT_FLOAT_EQ(s.synth.carMaxSpeed, 220.0f);
    EXPECT_EQ(s.bridge->currentSavedGear, 2);
    EXPECT_FALSE(s.idle.activeSelf());
    EXPECT_FALSE(s.low.activeSelf());
    EXPECT_FALSE(s.high.activeSelf());
}

TEST(EngineSoundBridge, FeedsEngineAndRoadSpeedEveryFrame) {
    BridgeStage s;
    // 3800 here plus the idle 1200 from the stage gives the 5000 expected below.
    s.drive.motorRPM = 3800.0f;
    s.drive.speed = 87.5f;
    s.drive.shift = true;
    s.engine.runFrame(kFrame);
    EXPECT_FLOAT_EQ(s.synth.engineCurrentRPM, 5000.0f);  // above idle plus idle
    EXPECT_FLOAT_EQ(s.synth.carCurrentSpeed, 87.5f);
    EXPECT_TRUE(s.synth.isShifting);
    s.drive.shift = false;
    s.engine.runFrame(kFrame);
    EXPECT_FALSE(s.synth.isShifting);
}

TEST(EngineSoundBridge, TheThrottleFlagFollowsTheControlsAndGoesQuietDuringAShift) {
    BridgeStage s;
    struct Step {
        int mode;
        float vertical;  // the "Vertical" axis
        float accelFwd;  // the on-screen throttle
        bool shift;
        bool pressing, shifting;
        const char* what;
    };
    // All steps run on one stage and their order matters: a negative axis keeps the flag from the
    // step before. At -0.01 it stays true after full throttle, at -1 it stays false after the
    // release at 0.005. Reordering these rows changes what they must expect.
    const Step steps[] = {
        {1, 0.01f, 0.0f, false, true, false, "simple: exactly the dead zone counts as throttle"},
        {1, 0.0f, 0.0f, false, false, false, "simple: inside the dead zone is released"},
        {1, 1.0f, 0.0f, false, true, false, "simple: full throttle"},
        {1, -0.01f, 0.0f, false, true, false, "simple: braking keeps the flag as it was"},
        {1, 0.005f, 0.0f, false, false, false, "simple: released"},
        {1, -1.0f, 0.0f, false, false, false, "simple: reversing keeps it released"},
        {1, 1.0f, 0.0f, true, false, true, "simple: throttle during a gear change: released, shifting"},
        {2, 0.0f, 1.0f, false, true, false, "touch: full throttle"},
        {2, 0.0f, 0.99f, false, false, false, "touch: 0.99 counts as released"},
        {2, 1.0f, 1.0f, true, false, true, "touch: throttle during a gear change"},
    };
    Input& input = s.engine.service<Input>();
    for (const Step& step : steps) {
        // Mode 1 takes the throttle from the axis and mode 2 from accelFwd; in either, a shift
        // forces the flag off even at full throttle.
        s.drive.controlMode = step.mode;
        s.drive.accelFwd = step.accelFwd;
        s.drive.shift = step.shift;
        input.setAxis("Vertical", step.vertical);
        s.engine.runFrame(kFrame);
        EXPECT_EQ(s.synth.gasPedalPressing, step.pressing) << step.what;
        EXPECT_EQ(s.synth.isShifting, step.shifting) << step.what;
    }
}

TEST(EngineSoundBridge, ALostDriveIsFoundAgainOnThePlayerSkippingThatFrame) {
    BridgeStage s;
    GameObject& player = s.engine.scene().createObject("player bike");
    MotorbikeDrive& next = player.addComponent<MotorbikeDrive>();
    next.setEnabled(false);
    next.speed = 42.0f;
    s.engine.scene().createObject("race").addComponent<RaceDirector>([&](RaceDirector& d) { d.player = &player; });
    // A value the old drive does not hold, so the 0 found later proves that the frame before the
    // loss still fed the synthesizer.
    s.synth.carCurrentSpeed = -1.0f;
    // Destruction takes effect at the end of the next frame; after that s.drive refers to nothing
    // live and must not be used.
    s.engine.scene().destroy(s.drive);
    s.engine.runFrame(kFrame);  // the drive goes at the end of this frame
    s.engine.runFrame(kFrame);  // found again: nothing else this frame
    EXPECT_EQ(s.bridge->bikeDrive.get(), &next);
    // Had the frame that finds the new drive also fed from it, this would read 42; feeding resumes
    // a frame later.
    EXPECT_FLOAT_EQ(s.synth.carCurrentSpeed, 0.0f);  // fed from the old drive before it went
    s.engine.runFrame(kFrame);
    EXPECT_FLOAT_EQ(s.synth.carCurrentSpeed, 42.0f);
}

}  // namespace
}  // namespace lanesplit
