#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "app/DemoRide.h"
#include "app/RiderInputScript.h"
#include "app/ScriptedRiderInput.h"
#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "platform/audio/AudioProbe.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/physics/WheelCollider.h"
#include "rider/BikeAudio.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {
namespace {

using namespace audioprobe;

constexpr int kFps = 60;
constexpr int kFrameSamples = 48000 / kFps;

// What the bike did in one frame, read after it.
struct FrameState {
    float rpm = 0.0f;
    float maxRpm = 0.0f;
    int gear = 0;
    bool skidCondition = false;  // rear sliding or front locked, above 1 km/h (the skid sound's rules)
    bool crashed = false;
};

struct Ride {
    std::vector<float> audio;  // interleaved stereo, kFrameSamples frames per frame
    std::vector<FrameState> frames;
    // Energy of one channel in a frame of the ride.
    double energy(std::size_t frame) const {
        double sum = 0.0;
        for (std::size_t i = frame * kFrameSamples; i < (frame + 1) * kFrameSamples && 2 * i < audio.size(); ++i) {
            sum += double(audio[2 * i]) * audio[2 * i];
        }
        return sum;
    }
};

// A silent clip as long as `clip`, to hear a ride without that sound.
std::unique_ptr<AudioClip> silenced(const AudioClip& clip) {
    return std::make_unique<AudioClip>(clip.name(), std::vector<float>(clip.samples().size(), 0.0f), clip.channels(),
                                       clip.frequency());
}

// The proving ground's demonstration ride, `seconds` long, mixed at 60 frames a second; `mute`
// may swap one of BikeAudio's clips for silence before the first frame.
Ride rideProvingGround(double seconds, const std::function<Ref<AudioClip>*(BikeAudio&)>& mute = nullptr) {
    Ride ride;
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    EXPECT_TRUE(engine.loadSceneNow("proving-ground"));
    for (KeyboardRiderInput* keyboard : engine.scene().findObjectsOfType<KeyboardRiderInput>()) {
        keyboard->setEnabled(false);
    }
    std::string error;
    std::optional<RiderInputScript> script = RiderInputScript::parse(demoRideScript(), "demo", error);
    controlHub* record = findRiderInputRecord(engine.scene());
    BikeController* bike = engine.scene().findObjectOfType<BikeController>();
    BikeAudio* sound = engine.scene().findObjectOfType<BikeAudio>();
    if (!script || !record || !bike || !sound) {
        ADD_FAILURE() << "the proving ground lacks its rider input, bike or bike audio";
        return ride;
    }
    engine.scene().createObject("riderInput").addComponent<ScriptedRiderInput>([&](ScriptedRiderInput& input) {
        input.record = record;
        input.setScript(std::move(*script));
    });
    std::unique_ptr<AudioClip> silence;
    if (mute) {
        Ref<AudioClip>& clip = *mute(*sound);
        silence = silenced(*clip);
        clip = silence.get();
    }
    Capture capture;
    EXPECT_TRUE(engine.service<AudioSystem>().setSink(&capture, error)) << error;
    const int frames = int(seconds * kFps);
    for (int f = 0; f < frames; ++f) {
        engine.runFrame(1.0f / kFps);
        FrameState state;
        state.rpm = bike->EngineRPM;
        state.maxRpm = bike->MaxEngineRPM;
        state.gear = bike->CurrentGear;
        state.crashed = bike->crashed;
        const bool rear = bike->coll_rearWheel->sidewaysFriction.stiffness < 0.5f;
        const bool front = bike->coll_frontWheel->brakeTorque >= bike->frontBrakePower;
        state.skidCondition = (rear || front) && bike->bikeSpeed > 1.0f;
        ride.frames.push_back(state);
    }
    ride.audio = std::move(capture.samples);
    return ride;
}

// The difference of two mixes of one ride: exactly what the sound muted in `without` added.
Ride difference(const Ride& with, const Ride& without) {
    Ride d = with;
    for (std::size_t i = 0; i < d.audio.size() && i < without.audio.size(); ++i) d.audio[i] -= without.audio[i];
    return d;
}

class ProvingGroundSound : public ::testing::Test {
protected:
    static constexpr double kSeconds = 60.0;
    static void SetUpTestSuite() { full = std::make_unique<Ride>(rideProvingGround(kSeconds)); }
    static void TearDownTestSuite() { full.reset(); }
    static std::unique_ptr<Ride> full;
};
std::unique_ptr<Ride> ProvingGroundSound::full;

TEST_F(ProvingGroundSound, TheEngineToneFollowsTheEngineSpeed) {
    const Ride& ride = *full;
    ASSERT_EQ(ride.audio.size(), std::size_t(kSeconds * 48000) * 2);
    // 0.1 s windows where the high layer leads (at least 0.6 of the top engine speed), the engine
    // speed is steady, and no gear change, skid or crash is near.
    int windows = 0, followed = 0;
    for (std::size_t f = 10; f + 10 < ride.frames.size(); f += 3) {
        bool steady = true;
        float low = 1e9f, high = 0.0f;
        for (std::size_t g = f - 6; g <= f + 6; ++g) {
            const FrameState& s = ride.frames[g];
            steady = steady && s.gear == ride.frames[f].gear && !s.skidCondition && !s.crashed;
            low = std::min(low, std::fabs(s.rpm));
            high = std::max(high, std::fabs(s.rpm));
        }
        if (!steady || high > low * 1.03f || low < 0.6f * ride.frames[f].maxRpm) continue;
        // The inline four fires twice a revolution.
        const double expected = (low + high) / 2.0 / 60.0 * 2.0;
        const std::vector<float> left = channel(ride.audio, 0, (f - 3) * kFrameSamples, (f + 3) * kFrameSamples);
        const double measured = dominantFrequency(left, 48000.0, 40.0, 1000.0);
        ++windows;
        followed += std::fabs(measured - expected) < 0.04 * expected;
    }
    ASSERT_GE(windows, 50);
    EXPECT_GE(followed, windows * 9 / 10) << followed << " of " << windows;
}

TEST_F(ProvingGroundSound, EveryGearChangeClicksWithinAFrame) {
    const Ride clickless = rideProvingGround(kSeconds, [](BikeAudio& a) { return &a.gearingSound; });
    const Ride clicks = difference(*full, clickless);
    std::vector<std::size_t> changes;
    for (std::size_t f = 1; f < clicks.frames.size(); ++f) {
        if (clicks.frames[f].gear != clicks.frames[f - 1].gear) changes.push_back(f);
    }
    ASSERT_GE(changes.size(), 10u);
    int heard = 0;
    for (std::size_t f : changes) {
        // The click plays on the idle layer, whose volume is 1 - rpm / MaxEngineRPM: a gear change
        // at or past the top engine speed clicks at a volume of 0 or below (silence) until the
        // engine speed falls.
        bool audible = false;
        for (std::size_t g = f; g <= f + 1; ++g) {
            audible = audible || 1.0f - std::fabs(clicks.frames[g].rpm / clicks.frames[g].maxRpm) > 0.0f;
        }
        const double energy = clicks.energy(f - 1) + clicks.energy(f) + clicks.energy(f + 1);
        if (audible) {
            EXPECT_GT(energy, 0.0) << "no click at frame " << f;
        }
        heard += audible;
    }
    EXPECT_GE(heard, int(changes.size()) / 2);
    // And nothing clicks but a gear change: a click lasts at most 0.12 s, 8 frames.
    for (std::size_t f = 0; f < clicks.frames.size(); ++f) {
        if (clicks.energy(f) == 0.0) continue;
        const bool nearChange =
            std::any_of(changes.begin(), changes.end(), [f](std::size_t c) { return c <= f + 1 && f <= c + 8; });
        EXPECT_TRUE(nearChange) << "a click without a gear change at frame " << f;
    }
}

TEST_F(ProvingGroundSound, SkidNoiseSoundsOnlyWhileTheBikeSkids) {
    const Ride dry = rideProvingGround(kSeconds, [](BikeAudio& a) { return &a.skid; });
    const Ride skid = difference(*full, dry);
    int skidFrames = 0, starts = 0;
    for (std::size_t f = 1; f < skid.frames.size(); ++f) {
        const bool sounding = skid.energy(f) > 0.0;
        skidFrames += sounding;
        EXPECT_TRUE(!sounding || skid.frames[f].skidCondition) << "skid noise without a skid at frame " << f;
        if (skid.frames[f].skidCondition && !skid.frames[f - 1].skidCondition) {
            ++starts;
            EXPECT_GT(skid.energy(f) + skid.energy(f + 1), 0.0) << "a skid without noise at frame " << f;
        }
    }
    EXPECT_GE(starts, 1);
    EXPECT_GE(skidFrames, 10);
}

TEST_F(ProvingGroundSound, OnlyTheStartSoundPlaysBeforeTheEngineRuns) {
    const Ride unstarted = rideProvingGround(2.0, [](BikeAudio& a) { return &a.engineStartSound; });
    for (std::size_t f = 0; f < 59; ++f) EXPECT_EQ(unstarted.energy(f), 0.0) << "sound at frame " << f;
    EXPECT_GT(unstarted.energy(70), 1e-3);  // the engine runs a second in
    EXPECT_GT(full->energy(5), 1e-3);       // the start sound itself
}

// Checks every mixed sample without keeping them.
// Also counts the seconds in which one channel is louder than the other by more than 1 dB.
struct LevelCheck : AudioSink {
    long long frames = 0;
    long long notFinite = 0;
    float peak = 0.0f;
    int leftLouderSeconds = 0, rightLouderSeconds = 0;
    double leftEnergy = 0.0, rightEnergy = 0.0;  // of the second being summed
    void write(const float* interleaved, int count) override {
        for (int i = 0; i < 2 * count; ++i) {
            if (!std::isfinite(interleaved[i])) ++notFinite;
            else peak = std::max(peak, std::fabs(interleaved[i]));
        }
        for (int i = 0; i < count; ++i) {
            const float left = interleaved[2 * std::size_t(i)];
            const float right = interleaved[2 * std::size_t(i) + 1];
            leftEnergy += double(left) * left;
            rightEnergy += double(right) * right;
            if ((frames + i + 1) % 48000 != 0) continue;
            if (leftEnergy > 1.26 * rightEnergy) ++leftLouderSeconds;
            if (rightEnergy > 1.26 * leftEnergy) ++rightLouderSeconds;
            leftEnergy = rightEnergy = 0.0;
        }
        frames += count;
    }
};

TEST(HighwaySound, TenMinutesStayFiniteWithinFullScaleLeakNoSourcesAndPassOnTheLeft) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow("highway"));
    LevelCheck check;
    std::string error;
    ASSERT_TRUE(engine.service<AudioSystem>().setSink(&check, error)) << error;
    const AudioSystem& audio = engine.service<AudioSystem>();
    std::size_t peakAfterAMinute = 0;
    int buffersAfterAMinute = 0;
    for (int f = 0; f < 600 * kFps; ++f) {
        engine.runFrame(1.0f / kFps);
        if (f == 60 * kFps) {
            peakAfterAMinute = audio.peakSourceCount();
            buffersAfterAMinute = audio.mixer()->bufferCount();
        }
    }
    // As long as the frames' real time (sums of float deltas, a few microseconds over 600 s).
    EXPECT_NEAR(double(check.frames), engine.time().unscaledTime() * 48000.0, 1.0);
    EXPECT_EQ(check.notFinite, 0);
    EXPECT_LE(check.peak, 1.0f);
    EXPECT_GT(check.peak, 0.01f);  // the bike is heard
    EXPECT_EQ(audio.peakSourceCount(), peakAfterAMinute);
    EXPECT_LE(audio.mixer()->bufferCount(), buffersAfterAMinute);
    EXPECT_LE(audio.mixer()->peakVoiceCount(), AudioMixer::Settings{}.maxVoices);
    // The bike stands on the hard shoulder with every lane to its left: passing cars are heard
    // on the left.
    EXPECT_GE(check.leftLouderSeconds, 20);
    EXPECT_LE(check.rightLouderSeconds * 4, check.leftLouderSeconds);
}

}  // namespace
}  // namespace lanesplit
