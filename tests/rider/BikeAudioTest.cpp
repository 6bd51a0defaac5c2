#include <gtest/gtest.h>

#include <vector>

#include "platform/input/Input.h"
#include "rider/BikeAudio.h"
#include "rider/EffectsStage.h"

namespace lanesplit {
namespace {

class BikeAudioTest : public ::testing::Test, public EffectsStage {
protected:
    AudioClip start{"engine start", 1.5f};
    AudioClip gear{"gear click", 0.1f};
    AudioClip idle{"idle loop", 2.0f};
    AudioClip high{"high loop", 2.0f};
    AudioClip skidClip{"skid", 1.0f};
    BikeAudio& audio = root.addComponent<BikeAudio>([this](BikeAudio& a) {
        a.engineStartSound = &start;
        a.gearingSound = &gear;
        a.IdleRPM = &idle;
        a.highRPM = &high;
        a.skid = &skidClip;
    });

    // A rolling bike on full grip with the front brake off, after the first frame.
    BikeAudioTest() {
        bike.bikeSpeed = 40.0f;
        rear.sidewaysFriction.stiffness = 1.0f;
        front.brakeTorque = 0.0f;
        frame();
    }
};

TEST_F(BikeAudioTest, StartsWithTheStartSoundThenBothLayersASecondLater) {
    ASSERT_EQ(audio.engineSource.get(), &engineSource);  // the scene's own source comes first
    ASSERT_TRUE(audio.highRPMAudio && audio.skidSound);
    EXPECT_NE(audio.highRPMAudio.get(), &engineSource);
    EXPECT_TRUE(audio.highRPMAudio->loop);
    EXPECT_FALSE(audio.highRPMAudio->playOnAwake);
    EXPECT_EQ(audio.highRPMAudio->clip(), &high);
    EXPECT_FALSE(audio.skidSound->loop);
    EXPECT_EQ(audio.skidSound->clip(), &skidClip);
    EXPECT_EQ(engineSource.oneShotCount(&start), 1);
    EXPECT_FALSE(engineSource.isPlaying());
    EXPECT_FALSE(audio.highRPMAudio->isPlaying());

    run(0.9f);
    EXPECT_FALSE(engineSource.isPlaying());
    run(0.2f);
    EXPECT_EQ(engineSource.clip(), &idle);
    EXPECT_TRUE(engineSource.isPlaying());
    EXPECT_TRUE(audio.highRPMAudio->isPlaying());
}

TEST_F(BikeAudioTest, LayersCrossFadeWithTheEngineSpeed) {
    struct Case {
        float rpm;
        float idlePitch, idleVolume, highPitch, highVolume;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, 0.0f, 0.0f},         // idle layer alone at its own pitch
        {2500.0f, 1.25f, 0.75f, 0.25f, 0.25f},  // a quarter of MaxEngineRPM
        {5000.0f, 1.5f, 0.5f, 0.5f, 0.5f},
        {10000.0f, 2.0f, 0.0f, 1.0f, 1.0f},    // at MaxEngineRPM the high layer alone
        {10500.0f, 2.05f, 0.0f, 1.05f, 1.0f},  // past it the pitch runs on, the volumes stay in 0..1
        {-5000.0f, 1.5f, 0.5f, 0.5f, 0.5f},    // the magnitude counts
    };
    for (const Case& c : cases) {
        bike.EngineRPM = c.rpm;
        frame();
        EXPECT_FLOAT_EQ(engineSource.pitch, c.idlePitch) << c.rpm;
        EXPECT_FLOAT_EQ(engineSource.volume, c.idleVolume) << c.rpm;
        EXPECT_FLOAT_EQ(audio.highRPMAudio->pitch, c.highPitch) << c.rpm;
        EXPECT_FLOAT_EQ(audio.highRPMAudio->volume, c.highVolume) << c.rpm;
    }
}

TEST_F(BikeAudioTest, EveryGearChangeClicksOnce) {
    const std::vector<int> gears = {0, 1, 1, 1, 2, 3, 3, 2, 2, 1, 1, 0};
    int changes = 0;
    for (std::size_t i = 0; i < gears.size(); ++i) {
        if (i > 0 && gears[i] != gears[i - 1]) ++changes;
        bike.CurrentGear = gears[i];
        frame();
        EXPECT_EQ(engineSource.oneShotCount(&gear), changes) << "frame " << i;
        EXPECT_EQ(audio.lastGear, gears[i]);
    }
    EXPECT_EQ(changes, 6);
}

TEST_F(BikeAudioTest, SkidSoundStartsAndStopsWithTheSkidRules) {
    AudioSource& skid = *audio.skidSound;
    struct Step {
        float rearStiffness;
        float frontTorque;  // N m
        float speed;        // km/h
        bool playing, rear, front;
        const char* what;
    };
    const Step steps[] = {
        {0.4f, 0.0f, 40.0f, true, true, false, "rear slides: the sound starts"},
        {0.4f, 0.0f, 40.0f, true, true, false, "still sliding: it plays on"},
        {0.5f, 0.0f, 40.0f, false, false, false, "stiffness back at exactly 0.5 ends the rear skid"},
        {0.5f, kFrontBrakePower, 40.0f, true, false, true, "front torque equal to the brake power starts it"},
        {0.5f, kFrontBrakePower - 1.0f, 40.0f, false, false, false, "the lever eases: it stops"},
        {0.4f, 0.0f, 1.0f, false, false, false, "a slide at exactly 1 km/h makes no sound"},
        {0.4f, 0.0f, 1.1f, true, true, false, "just above 1 km/h it does"},
        {0.4f, 0.0f, 1.0f, false, false, false, "and slowing to 1 km/h stops it"},
    };
    for (const Step& s : steps) {
        rear.sidewaysFriction.stiffness = s.rearStiffness;
        front.brakeTorque = s.frontTorque;
        bike.bikeSpeed = s.speed;
        frame();
        EXPECT_EQ(skid.isPlaying(), s.playing) << s.what;
        EXPECT_EQ(audio.isSkidingRear, s.rear) << s.what;
        EXPECT_EQ(audio.isSkidingFront, s.front) << s.what;
    }
}

TEST_F(BikeAudioTest, FrontLockDuringARearSkidRestartsTheSoundAndTheEndOfEitherStopsIt) {
    AudioSource& skid = *audio.skidSound;
    rear.sidewaysFriction.stiffness = 0.3f;
    frame();
    const int startsBefore = skid.playCount();
    run(0.2f);
    EXPECT_GT(skid.time, 0.1f);  // the sound has been running
    front.brakeTorque = kFrontBrakePower;
    frame();
    EXPECT_EQ(skid.playCount(), startsBefore + 1);  // played again from its start
    EXPECT_LT(skid.time, 0.05f);

    front.brakeTorque = 0.0f;  // the front ends: the shared sound stops though the rear still slides
    frame();
    EXPECT_FALSE(skid.isPlaying());
    EXPECT_TRUE(audio.isSkidingRear);
    run(0.2f);
    EXPECT_FALSE(skid.isPlaying());  // the rear rule waits for its own flag to clear
}

TEST_F(BikeAudioTest, HoldingRRestartsTheStartSoundEveryFrame) {
    run(1.2f);
    ASSERT_TRUE(engineSource.isPlaying());
    Input& input = engine.service<Input>();
    input.pressKey(KeyCode::R);
    frame();
    frame();
    input.releaseKey(KeyCode::R);
    frame();
    EXPECT_FALSE(engineSource.isPlaying());  // stopped by the key
    EXPECT_FLOAT_EQ(engineSource.pitch, 1.0f);
    EXPECT_EQ(engineSource.oneShotCount(&start), 3);  // the first start and one per held frame
    const int plays = engineSource.playCount();
    run(1.1f);
    EXPECT_TRUE(engineSource.isPlaying());           // a second after the key, the layers play again
    EXPECT_EQ(engineSource.playCount(), plays + 2);  // one sequence per held frame
}

TEST_F(BikeAudioTest, SourcesThatWentAreSkippedAndTheOthersPlayOn) {
    engine.scene().destroy(*audio.highRPMAudio);
    engine.scene().destroy(engineSource);
    bike.CurrentGear = 1;
    rear.sidewaysFriction.stiffness = 0.3f;
    run(1.2f);  // the engine-work sequence and the every-frame rules find both gone
    EXPECT_FALSE(audio.engineSource);
    EXPECT_FALSE(audio.highRPMAudio);
    EXPECT_EQ(audio.lastGear, 1);
    EXPECT_TRUE(audio.isSkidingRear);
    EXPECT_EQ(audio.skidSound->playCount(), 1);
}

}  // namespace
}  // namespace lanesplit
