/*
 * Runs the engine sound through the audio system into a capture sink and measures the recorded
 * samples. Each test builds a bike, sets its speed and pedal fields, runs frames and then examines
 * time windows of the capture for pitch or loudness. The last test uses no sink and looks at which
 * audio source the synth picks for its stream.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioProbe.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/outside/EngineSoundSynth.h"

namespace lanesplit {
namespace {

using namespace audioprobe;

// Turns window times into sample indexes, so 0.4 s starts at sample 19200. The times are right
// only while the capture runs at this rate.
constexpr double kRate = 48000.0;

class EngineSound : public ::testing::Test {
protected:
    Engine engine;
    Capture capture;
    EngineSoundSynth* synth = nullptr;

    // Sets synth for the test to drive. The pointer holds until the bike is destroyed, after which
    // build must be called again.
    void build(const FiringPulseEngine::Settings& sound) {
        synth = &engine.scene().createObject("bike").addComponent<EngineSoundSynth>([&](EngineSoundSynth& s) {
            s.engineSound = sound;
            s.maxRPMLimit = 11000.0f;
            s.carMaxSpeed = 200.0f;
            s.shiftCut = 0.9f;
            s.limiterRate = 15.0f;
        });
        std::string reason;
        ASSERT_TRUE(engine.service<AudioSystem>().setSink(&capture, reason)) << reason;
    }
    void run(double seconds) {
        // Rounding keeps a product that lands just below a whole number from losing a frame; 0.2 s
        // is 12 frames.
        for (int i = 0; i < int(std::lround(seconds * 60.0)); ++i) engine.runFrame(1.0f / 60.0f);
    }
    // Times count from the last clearing of the capture, not from the start of the engine.
    std::vector<float> window(double from, double to) const {
        return channel(capture.samples, 0, std::size_t(from * kRate), std::size_t(to * kRate));
    }
};

TEST_F(EngineSound, TheFundamentalFollowsTheEngineSpeed) {
    struct Row {
        bool twin;  // the 270-degree twin, else the inline four
        float rpm;
        double hz;  // the firing frequency, rpm / 60 x cylinders / 2 (the four), or a line of the
                    // twin's 720-degree cycle, rpm / 120 x k
    };
    const Row rows[] = {
        {false, 3000.0f, 100.0}, {false, 6000.0f, 200.0},
        {false, 9600.0f, 320.0}, {false, 14000.0f, 366.7},  // held at the 11000 rpm limit
        {true, 6000.0f, 50.0},
    };
    for (const Row& row : rows) {
        // Without this, the windows of a later row would measure the sound of the first one.
        capture.samples.clear();
        build(row.twin ? FiringPulseEngine::parallelTwin270() : FiringPulseEngine::inlineFour());
        synth->engineCurrentRPM = row.rpm;
        synth->gasPedalPressing = true;
        synth->carCurrentSpeed = 80.0f;
        run(1.0);
        // The first 0.4 s are left out so that the start of the sound does not affect the pitch.
        const double peak = dominantFrequency(window(0.4, 1.0), kRate, 30.0, 2000.0);
        if (row.twin) {
            // The loudest line of the twin may be any multiple of 50 Hz, so the nearest one is
            // taken. A peak at 149 Hz gives k = 3 and must lie within 4.5 Hz of 150.
            const double k = std::round(peak / row.hz);
            EXPECT_GE(k, 1.0);
            EXPECT_NEAR(peak, k * row.hz, row.hz * k * 0.03) << "twin at " << row.rpm;
        } else {
            EXPECT_NEAR(peak, row.hz, row.hz * 0.03) << row.rpm << " rpm";
        }
        engine.scene().destroy(synth->gameObject());
        // Three frames pass after the destroy before the next row adds a new bike. What they
        // record is cleared with the rest.
        run(0.05);
    }
}

TEST_F(EngineSound, AShiftCutsTheFiringsAndTheThrottleOpensThem) {
    build(FiringPulseEngine::inlineFour());
    synth->engineCurrentRPM = 7000.0f;
    synth->gasPedalPressing = true;
    run(0.5);
    synth->isShifting = true;
    run(0.2);
    synth->isShifting = false;
    run(0.3);
    synth->gasPedalPressing = false;
    run(0.5);
    // The pedal is down until 1.0 s, with the shift from 0.5 to 0.7 s, and then released. Each
    // later window opens a little after its change, at 0.55, 0.85 and 1.3 s, to leave out the
    // transition.
    const double pulling = rms(window(0.3, 0.5));
    const double shifting = rms(window(0.55, 0.7));
    const double after = rms(window(0.85, 1.0));
    const double coasting = rms(window(1.3, 1.5));
    EXPECT_LT(shifting, 0.35 * pulling);
    EXPECT_GT(after, 0.85 * pulling);
    EXPECT_LT(coasting, 0.75 * pulling);
    EXPECT_GT(coasting, 0.1 * pulling);  // off the throttle the engine still turns over
    // build adds no audio source itself, so the one found here came with the synth.
    const AudioSource* source = synth->gameObject().getComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->stream(), synth);
}

TEST(EngineSoundSynthSource, StreamsThroughAFreeSourceAndLeavesOneWithAClipAlone) {
    Engine engine;
    AudioClip crash("crash", std::vector<float>(4800, 0.1f), 1, 48000);
    GameObject& bike = engine.scene().createObject("bike");
    // Added first on purpose: the synth has to pass over this source, which holds a clip, and take
    // the next one.
    AudioSource& crashSound = bike.addComponent<AudioSource>([&](AudioSource& s) {
        s.playOnAwake = false;
        s.setClip(&crash);
    });
    AudioSource& prepared = bike.addComponent<AudioSource>([](AudioSource& s) {
        s.playOnAwake = false;
        s.spatialBlend = 1.0f;
    });
    EngineSoundSynth& synth = bike.addComponent<EngineSoundSynth>(
        [](EngineSoundSynth& s) { s.engineSound = FiringPulseEngine::parallelTwin270(); });
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(crashSound.stream(), nullptr);
    EXPECT_EQ(crashSound.clip(), &crash);
    EXPECT_EQ(prepared.stream(), &synth);
    // The source does not play on awake, so it is the synth that started it.
    EXPECT_TRUE(prepared.isPlaying());
    EXPECT_EQ(bike.getComponents<AudioSource>().size(), 2u);
}

}  // namespace
}  // namespace lanesplit
