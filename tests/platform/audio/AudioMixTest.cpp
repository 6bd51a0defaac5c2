#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/AudioProbe.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

using namespace audioprobe;

constexpr double kRate = 48000.0;

// A scene with a listener at the origin looking along +z, and a capture of the mix.
class AudioMix : public ::testing::Test {
protected:
    Engine engine;
    Capture capture;
    AudioClip tone{"tone", sine(440.0, 1.0), 1, 48000};
    AudioClip blip{"blip", sine(440.0, 0.2), 1, 48000};

    void SetUp() override {
        GameObject& camera = engine.scene().createObject("Main Camera");
        camera.addComponent<Camera>();
        std::string reason;
        ASSERT_TRUE(engine.service<AudioSystem>().setSink(&capture, reason)) << reason;
    }

    AudioSource& addSource(AudioClip& clip, Vector3 position = {}, float blend = 0.0f, bool loop = true) {
        GameObject& object = engine.scene().createObject("source");
        object.transform().setPosition(position);
        return object.addComponent<AudioSource>([&](AudioSource& s) {
            s.setClip(&clip);
            s.loop = loop;
            s.spatialBlend = blend;
        });
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.runFrame(1.0f / 60.0f);
    }
    // Frames [fromSeconds, toSeconds) of the capture, one channel.
    std::vector<float> window(int which, double fromSeconds, double toSeconds) const {
        return channel(capture.samples, which, std::size_t(fromSeconds * kRate), std::size_t(toSeconds * kRate));
    }
};

TEST_F(AudioMix, PitchAndTimeScaleResampleTheClip) {
    struct Row {
        float pitch;
        float timeScale;
        double hz;
    };
    const Row rows[] = {
        {1.0f, 1.0f, 440.0},   // as recorded
        {1.5f, 1.0f, 660.0},   // pitch up a fifth
        {0.5f, 1.0f, 220.0},   // an octave down
        {1.0f, 0.5f, 220.0},   // slow motion slows the sound
        {1.5f, 0.65f, 429.0},  // both multiply
        {-1.0f, 1.0f, 440.0},  // backwards, from the loop's end
    };
    for (const Row& row : rows) {
        capture.samples.clear();
        AudioSource& source = addSource(tone);
        source.pitch = row.pitch;
        engine.time().setTimeScale(row.timeScale);
        frames(30);
        const double measured = zeroCrossingFrequency(window(0, 0.05, 0.5), kRate);
        EXPECT_NEAR(measured, row.hz, row.hz * 0.005) << row.pitch << " x " << row.timeScale;
        engine.scene().destroy(source.gameObject());
        frames(1);
    }
}

TEST_F(AudioMix, AOneShotAndANonLoopingClipEndALoopGoesOn) {
    AudioSource& once = addSource(blip, {}, 0.0f, false);
    frames(30);  // 0.5 s
    EXPECT_GT(rms(window(0, 0.02, 0.18)), 0.1);
    EXPECT_LT(rms(window(0, 0.22, 0.5)), 1e-4);
    EXPECT_FALSE(once.isPlaying());

    capture.samples.clear();
    AudioSource& looped = addSource(blip);
    looped.playOneShot(&tone, 0.5f);
    frames(90);  // 1.5 s: the one-shot (1 s) ends, the loop goes on
    EXPECT_GT(rms(window(0, 1.2, 1.5)), 0.1);
    EXPECT_GT(rms(window(0, 0.2, 0.9)), rms(window(0, 1.1, 1.5)) * 1.2);  // one-shot on top
    EXPECT_TRUE(looped.oneShots().empty());
    EXPECT_EQ(engine.service<AudioSystem>().mixer()->voiceCount(), 1);
}

TEST_F(AudioMix, DistanceAttenuatesLogarithmicallyAndSidesPan) {
    struct Row {
        Vector3 position;
        float blend;
        double level;  // of the louder channel, relative to the flat source's
        int louder;    // 0 left, 1 right, -1 neither
    };
    const Row rows[] = {
        {{0.0f, 0.0f, 2.0f}, 1.0f, 0.5, -1},    // ahead at twice the minimum distance: half
        {{0.0f, 0.0f, 8.0f}, 1.0f, 0.125, -1},  // eight times: an eighth
        {{0.0f, 0.0f, 0.5f}, 1.0f, 1.0, -1},    // inside the minimum distance: full
        {{0.0f, 0.0f, 40.0f}, 1.0f, 0.05, -1},  // beyond the maximum (20 m): held there
        {{0.0f, 0.0f, 8.0f}, 0.0f, 1.0, -1},    // flat: no attenuation
        {{6.0f, 0.0f, 0.0f}, 1.0f, -1.0, 1},    // to the right
        {{-6.0f, 0.0f, 0.0f}, 1.0f, -1.0, 0},   // to the left
    };
    AudioSource& flat = addSource(tone);
    frames(20);
    const double reference = rms(window(0, 0.1, 0.3));
    ASSERT_GT(reference, 0.05);
    EXPECT_NEAR(rms(window(1, 0.1, 0.3)), reference, reference * 1e-3);  // centred
    engine.scene().destroy(flat.gameObject());
    frames(1);
    for (const Row& row : rows) {
        capture.samples.clear();
        AudioSource& source = addSource(tone, row.position, row.blend);
        source.maxDistance = 20.0f;
        frames(20);
        const double left = rms(window(0, 0.1, 0.3)), right = rms(window(1, 0.1, 0.3));
        if (row.louder < 0) {
            EXPECT_NEAR(left, right, left * 1e-3) << row.position.z;
            EXPECT_NEAR(left / reference, row.level, row.level * 0.03) << row.position.z << " blend " << row.blend;
        } else {
            const double near = row.louder == 1 ? right : left, far = row.louder == 1 ? left : right;
            EXPECT_GT(near, 4.0 * far) << row.position.x;
        }
        engine.scene().destroy(source.gameObject());
        frames(1);
    }
}

TEST_F(AudioMix, OutOfRangeValuesAreMended) {
    struct Row {
        float volume;
        float pitch;
        double level;  // relative to volume 1, pitch 1
    };
    const Row rows[] = {
        {1.0f, 1.0f, 1.0},                                     // the reference
        {5.0f, 1.0f, 1.0},                                     // volume above 1 plays at 1
        {-2.0f, 1.0f, 0.0},                                    // below 0 is silent
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0},  // not a number is silent
        {1.0f, 0.0f, 0.0},                                     // held at pitch 0: silent, not a stuck sample
    };
    double reference = 0.0;
    for (const Row& row : rows) {
        capture.samples.clear();
        AudioSource& source = addSource(tone);
        source.volume = row.volume;
        source.pitch = row.pitch;
        frames(20);
        const std::vector<float> left = window(0, 0.1, 0.3);
        if (reference == 0.0) reference = rms(left);
        EXPECT_NEAR(rms(left), reference * row.level, 1e-4 + reference * 1e-3) << row.volume << " " << row.pitch;
        for (float s : left) ASSERT_TRUE(std::isfinite(s));
        engine.scene().destroy(source.gameObject());
        frames(1);
    }
    // A source held at pitch 0 sounds again, from where it was, once its pitch comes back.
    capture.samples.clear();
    AudioSource& held = addSource(tone);
    held.pitch = 0.0f;
    frames(10);
    held.pitch = 1.0f;
    frames(10);
    EXPECT_GT(rms(window(0, 0.2, 0.33)), reference * 0.9);
}

TEST_F(AudioMix, DestroyedSourcesAndClipsFallSilentAndLeaveNothingBehind) {
    auto scratch = std::make_unique<AudioClip>("scratch", sine(300.0, 1.0), 1, 48000);
    AudioSource& a = addSource(*scratch);
    AudioSource& b = addSource(tone);
    b.playOneShot(&blip);
    frames(5);
    const AudioSystem& system = engine.service<AudioSystem>();
    EXPECT_EQ(system.mixer()->voiceCount(), 3);
    scratch.reset();  // the clip goes while it plays
    engine.scene().destroy(b.gameObject());
    b.playOneShot(&blip);  // played on a source on its way out
    frames(2);
    capture.samples.clear();
    frames(10);
    EXPECT_LT(rms(window(0, 0.0, 0.15)), 1e-6);
    EXPECT_EQ(system.mixer()->voiceCount(), 0);
    EXPECT_EQ(system.mixer()->bufferCount(), 2);  // the live tone and blip stay loaded; the gone clip is dropped
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AudioMix, TheMixIsHeardFromTheDeepestEnabledCamera) {
    // A chase camera of higher depth faces back along -z: the source on the right of the main
    // camera is on its left. Switched off, the main camera is heard again within ten frames.
    GameObject& chase = engine.scene().createObject("chase");
    chase.transform().setEulerAngles({0.0f, 180.0f, 0.0f});
    Camera& chaseCamera = chase.addComponent<Camera>([](Camera& c) { c.depth = 1.0f; });
    addSource(tone, {6.0f, 0.0f, 0.0f}, 1.0f);
    struct Row {
        bool chaseOn;
        int louder;  // 0 left, 1 right
    };
    for (const Row& row : {Row{true, 0}, Row{false, 1}, Row{true, 0}}) {
        chaseCamera.setEnabled(row.chaseOn);
        frames(10);
        capture.samples.clear();
        frames(10);
        const double left = rms(window(0, 0.0, 0.15)), right = rms(window(1, 0.0, 0.15));
        const double near = row.louder == 1 ? right : left, far = row.louder == 1 ? left : right;
        EXPECT_GT(near, 4.0 * far) << "chase camera " << (row.chaseOn ? "on" : "off");
    }
}

TEST_F(AudioMix, TheSameSceneMixesTheSameBits) {
    auto render = [](std::vector<float>& out) {
        Engine run;
        run.scene().createObject("Main Camera").addComponent<Camera>();
        Capture sink;
        std::string reason;
        ASSERT_TRUE(run.service<AudioSystem>().setSink(&sink, reason));
        AudioClip a("a", sine(220.0, 0.7), 1, 48000);
        AudioClip b("b", sine(1234.0, 0.3), 1, 48000);
        GameObject& moving = run.scene().createObject("moving");
        AudioSource& source = moving.addComponent<AudioSource>([&](AudioSource& s) {
            s.setClip(&a);
            s.loop = true;
            s.spatialBlend = 1.0f;
        });
        for (int i = 0; i < 120; ++i) {
            moving.transform().setPosition({std::sin(i * 0.1f) * 5.0f, 0.0f, 3.0f});
            source.pitch = 0.8f + 0.01f * float(i % 40);
            if (i % 25 == 0) source.playOneShot(&b, 0.7f);
            run.runFrame(1.0f / 60.0f);
        }
        out = sink.samples;
    };
    std::vector<float> first, second;
    render(first);
    render(second);
    ASSERT_EQ(first.size(), std::size_t(2 * 48000 * 2));
    EXPECT_TRUE(first == second);
    EXPECT_GT(rms(first), 0.05);
}

TEST(AudioService, MixesNothingAndOpensNothingWithoutASink) {
    Engine engine;
    AudioClip tone("tone", sine(440.0, 1.0), 1, 48000);
    engine.scene().createObject("s").addComponent<AudioSource>([&](AudioSource& s) { s.setClip(&tone); });
    for (int i = 0; i < 10; ++i) engine.runFrame(1.0f / 60.0f);
    const AudioSystem& system = engine.service<AudioSystem>();
    EXPECT_EQ(system.mixer(), nullptr);
    EXPECT_EQ(system.mixedFrames(), 0);
}

}  // namespace
}  // namespace lanesplit
