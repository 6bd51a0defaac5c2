/*
 * Checks how ESAudioSystem turns the state of a car into a clip, a pitch and a playing or silent
 * source. A test writes pedal, speed, engine and fuel values straight into the drive, gearbox and
 * fuel components, calls fixedUpdate() once for each state, and reads the AudioSource. The order
 * matters: start() has to find the neighbouring components before the first step, and the values
 * must be in place before the step that reads them. The staged engine never runs a frame, so
 * nothing else moves the values in between.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/outside/TrafficCarDrive.h"
#include "platform/outside/TrafficCarFuel.h"
#include "platform/outside/TrafficCarGearbox.h"
#include "traffic/ESAudioSystem.h"

namespace lanesplit {
namespace {

// A car's sound object with the drive and gearbox it reads; the drive is switched off, so the
// staged drive values stand while the sound's step is called by hand.
struct StagedSound {
    Engine engine;
    AudioClip simple{"engine", 2.0f};
    AudioClip high{"high", 2.0f};
    AudioClip low{"low", 2.0f};
    AudioClip decel{"decel", 2.0f};
    AudioClip idle{"idle", 2.0f};
    AudioSource* source = nullptr;
    TrafficCarDrive* drive = nullptr;
    TrafficCarGearbox* gearbox = nullptr;
    TrafficCarFuel* fuel = nullptr;
    ESAudioSystem* sound = nullptr;

    // Builds the car with the parts first and the sound last, then calls start() by hand because
    // no engine frame does it. The pointers stay owned by the scene inside engine and are valid as
    // long as this object lives.
    explicit StagedSound(ESAudioSystem::SoundType type) {
        GameObject& car = engine.scene().createObject("car");
        source = &car.addComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
        drive = &car.addComponent<TrafficCarDrive>();
        drive->setEnabled(false);
        gearbox = &car.addComponent<TrafficCarGearbox>([](TrafficCarGearbox& g) { g.sliplimit = 0.3f; });
        fuel = &car.addComponent<TrafficCarFuel>([](TrafficCarFuel& f) { f.fuel = 10.0f; });
        sound = &car.addComponent<ESAudioSystem>([&](ESAudioSystem& s) {
            s.enginesound = &simple;
            s.acceleratehigh = &high;
            s.acceleratelow = &low;
            s.deccelarate = &decel;
            s.idle = &idle;
            s._soundtype = type;
            // With these two values the normal pitch is EngineRpm / 1000 + 0.5, so 3000 rpm gives
            // 3.5.
            s.PitchMultiplier = 1000.0f;
            s.PitchModifier = 0.5f;
            s.spatialblend = 0.7f;
            s.reverb = 0.4f;
        });
        sound->start();
        // Cleared after start(), so a test begins in gear unless it sets Neutral itself.
        drive->Neutral = false;
    }
};

TEST(ESAudioSystem, FindsItsPartsAndLoopsTheSource) {
    StagedSound staged(ESAudioSystem::SoundType::simple);
    EXPECT_EQ(staged.sound->audiosource.get(), staged.source);
    EXPECT_EQ(staged.sound->vehiclecontroller.get(), staged.drive);
    EXPECT_EQ(staged.sound->gearshift.get(), staged.gearbox);
    EXPECT_TRUE(staged.source->loop);
    // The source does not play on awake, so the clip and the playing state seen below come from
    // this one step.
    staged.sound->fixedUpdate();
    EXPECT_EQ(staged.source->clip(), &staged.simple);
    EXPECT_TRUE(staged.source->isPlaying());
    EXPECT_FLOAT_EQ(staged.source->spatialBlend, 0.7f);
    EXPECT_FLOAT_EQ(staged.source->reverbZoneMix, 0.4f);
}

TEST(ESAudioSystem, AdvancedClipFollowsPedalSpeedAndNeutral) {
    // The order must match the clips array in the loop, since a Clip value is used as its index.
    enum Clip { High, Low, Decel, Idle };
    struct Case {
        const char* what;
        bool neutral;
        float accel;
        float speed;  // speed unit
        float engineRpm;
        Clip expected;
    };
    // In gear, a pedal of more than 0.15 either way gives High; below that, a speed above 5 gives
    // Decel and any other Low. In neutral the speed plays no part: Idle needs a released pedal and
    // an engine speed of no more than 0.5, and 0.6 already gives High. The float 0.15f is about
    // 0.150000006, which is why it passes a comparison with the double 0.15.
    const Case cases[] = {
        {"coasting above 5 units", false, 0.1f, 5.5f, 2000.0f, Decel},
        {"coasting at 5 units", false, 0.1f, 5.0f, 2000.0f, Low},
        {"braking hard counts as open", false, -0.5f, 30.0f, 2000.0f, High},
        {"0.15 as a float lies above 0.15 in double", false, 0.15f, 30.0f, 2000.0f, High},
        {"just under 0.15", false, 0.1499f, 30.0f, 2000.0f, Decel},
        {"neutral at rest", true, 0.0f, 0.0f, 0.5f, Idle},
        {"neutral, engine turning", true, 0.0f, 0.0f, 0.6f, High},
        {"neutral, pedal pressed", true, 0.2f, 0.0f, 0.0f, High},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new stage for each case, so no clip is left over from the case before.
        StagedSound staged(ESAudioSystem::SoundType::Advanced);
        staged.drive->Neutral = c.neutral;
        staged.drive->Accel = c.accel;
        staged.drive->CurrentSpeed = c.speed;
        staged.gearbox->EngineRpm = c.engineRpm;
        staged.sound->fixedUpdate();
        const AudioClip* clips[] = {&staged.high, &staged.low, &staged.decel, &staged.idle};
        EXPECT_EQ(staged.source->clip(), clips[c.expected]);
        EXPECT_TRUE(staged.source->isPlaying());
    }
}

TEST(ESAudioSystem, PitchFromEngineSpeedOrRawSlipWhenSpinningOnTheSpot) {
    struct Case {
        const char* what;
        float rpm;       // drive's wheel rpm
        float slip;      // gearbox forwardSlip
        float speed;     // speed unit
        float vertical;  // input axis
        float multiplier;
        float pitch;
    };
    // The first row meets all conditions for wheelspin: throttle axis pressed, wheels turning, car
    // almost still and slip well past the 0.3 limit. The pitch is then the slip itself, sign
    // included, without multiplier or modifier. The next four rows each break one condition and
    // fall back to 3000 / 1000 + 0.5 = 3.5. The last row shows that a multiplier of 0 is not
    // divided by: the modifier 0.5 remains alone.
    const Case cases[] = {
        {"spinning on the spot: the raw slip", 300.0f, -0.9f, 0.1f, 1.0f, 1000.0f, -0.9f},
        {"no throttle axis", 300.0f, -0.9f, 0.1f, 0.0f, 1000.0f, 3000.0f / 1000.0f + 0.5f},
        {"moving at 0.3 units", 300.0f, -0.9f, 0.3f, 1.0f, 1000.0f, 3.5f},
        {"slip within the limit and margin", 300.0f, -0.35f, 0.1f, 1.0f, 1000.0f, 3.5f},
        {"wheels still", 0.0f, -0.9f, 0.1f, 1.0f, 1000.0f, 3.5f},
        {"zero multiplier leaves the engine speed out", 300.0f, 0.0f, 20.0f, 0.0f, 0.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StagedSound staged(ESAudioSystem::SoundType::simple);
        // The axis goes through the Input service of this stage's own engine, so it does not carry
        // over to the next case.
        staged.engine.service<Input>().setAxis("Vertical", c.vertical);
        staged.drive->Rpm = c.rpm;
        staged.drive->CurrentSpeed = c.speed;
        staged.gearbox->forwardSlip = c.slip;
        staged.gearbox->EngineRpm = 3000.0f;
        staged.sound->PitchMultiplier = c.multiplier;
        staged.sound->fixedUpdate();
        EXPECT_FLOAT_EQ(staged.source->pitch, c.pitch);
    }
}

// Stopping is not final: each step looks at the store again, so the sound returns on the first
// step after fuel is back.
TEST(ESAudioSystem, FuelStopsAndRestartsTheSound) {
    StagedSound staged(ESAudioSystem::SoundType::simple);
    staged.drive->usefuel = true;
    staged.drive->fuelmanager = staged.fuel;
    staged.fuel->Empty = true;
    staged.sound->fixedUpdate();
    EXPECT_FALSE(staged.source->isPlaying());
    staged.fuel->Empty = false;
    staged.sound->fixedUpdate();
    EXPECT_TRUE(staged.source->isPlaying());
    // Without usefuel the store is not read.
    staged.drive->usefuel = false;
    staged.fuel->Empty = true;
    staged.sound->fixedUpdate();
    EXPECT_TRUE(staged.source->isPlaying());
}

}  // namespace
}  // namespace lanesplit
