// The sounds and effects of the built-in scenes over whole rides: the proving ground's demonstration
// with its gear clicks, skid sound and skid marks; a ten-minute highway ride whose sources do not
// pile up; the street's smoke, sparks and synthesized engine.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "app/DemoRide.h"
#include "app/RiderInputScript.h"
#include "app/ScriptedRiderInput.h"
#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/engine/Engine.h"
#include "platform/outside/EngineSoundSynth.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/DecalRenderer.h"
#include "platform/time/Time.h"
#include "rider/BikeAudio.h"
#include "rider/BikeSkid.h"
#include "rider/ContactCollider.h"
#include "rider/SmokeManager.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Highway.h"
#include "scenes/ProvingGround.h"
#include "scenes/Street.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s, the ride command's frame

// A built-in scene ridden by a script (the proving ground's demonstration unless given), keyboard off.
struct SceneRide {
    Engine engine;

    explicit SceneRide(const char* scene, const char* script = demoRideScript()) {
        registerBuiltInScenes(engine.scenes());
        engine.random().setSeed(1);
        if (!engine.loadSceneNow(scene)) return;
        for (KeyboardRiderInput* keyboard : engine.scene().findObjectsOfType<KeyboardRiderInput>()) {
            keyboard->setEnabled(false);
        }
        controlHub* record = findRiderInputRecord(engine.scene());
        std::string error;
        std::optional<RiderInputScript> parsed = RiderInputScript::parse(script, "test ride", error);
        if (!record || !parsed) return;
        engine.scene().createObject("riderInput").addComponent<ScriptedRiderInput>([&](ScriptedRiderInput& input) {
            input.record = record;
            input.setScript(std::move(*parsed));
        });
    }
    void frame() { engine.runFrame(kFrame); }
};

TEST(SceneEffects, TheDemonstrationClicksOnEveryGearChangeAndSkidsWithSoundAndMarks) {
    SceneRide ride(ProvingGround::kName);
    BikeController* bike = ride.engine.scene().findObjectOfType<BikeController>();
    BikeAudio* audio = ride.engine.scene().findObjectOfType<BikeAudio>();
    BikeSkid* skid = ride.engine.scene().findObjectOfType<BikeSkid>();
    ASSERT_TRUE(bike && audio && skid);
    ride.frame();
    int gearChanges = 0;
    int lastGear = bike->CurrentGear;
    long long skidFramesWithSound = 0, skidFrames = 0, quietSlides = 0;
    std::size_t mostQuads = 0;
    for (int i = 0; i < 45 * 60; ++i) {  // the demonstration's first 45 s: gears, stoppie, rear skid, wall
        ride.frame();
        if (bike->CurrentGear != lastGear) ++gearChanges;
        lastGear = bike->CurrentGear;
        EXPECT_EQ(audio->engineSource->oneShotCount(audio->gearingSound.get()), gearChanges) << "frame " << i;
        const bool rearSlides = bike->coll_rearWheel->sidewaysFriction.stiffness < 0.5f && bike->bikeSpeed > 1.0f;
        if (rearSlides) {
            ++skidFrames;
            skidFramesWithSound += audio->skidSound->isPlaying() || audio->isSkidingFront;
        }
        if (!audio->isSkidingRear && !audio->isSkidingFront) quietSlides += audio->skidSound->isPlaying();
        mostQuads = std::max(mostQuads, ride.engine.service<DecalRenderer>().quads().size());
        // The layers stay within what a mixer takes.
        ASSERT_TRUE(std::isfinite(audio->engineSource->pitch) && std::isfinite(audio->highRPMAudio->pitch));
        ASSERT_GE(audio->engineSource->volume, 0.0f);
        ASSERT_LE(audio->highRPMAudio->volume, 1.0f);
    }
    EXPECT_GE(gearChanges, 6);  // up through the box and down again
    ASSERT_GT(skidFrames, 30);  // the rear-brake skid
    EXPECT_EQ(skidFramesWithSound, skidFrames);
    EXPECT_EQ(quietSlides, 0);  // no skid sound without a skid flag
    EXPECT_GT(skid->marksLaid(), 30);
    EXPECT_GT(mostQuads, 30u);                                  // real decals on the road
    EXPECT_LE(skid->marksKept(), std::size_t(skid->maxMarks));  // never more copies than the ring holds
}

TEST(SceneEffects, TenMinutesOnTheHighwayKeepTheSameSourcesAndMarks) {
    SceneRide ride(Highway::kName);
    ASSERT_TRUE(ride.engine.scene().findObjectOfType<BikeAudio>());
    AudioSystem& audio = ride.engine.service<AudioSystem>();
    BikeSkid* skid = ride.engine.scene().findObjectOfType<BikeSkid>();
    std::size_t sourcesAfterAMinute = 0, marksAfterAMinute = 0;
    for (int i = 0; i < 10 * 60 * 60; ++i) {
        ride.frame();
        if (i == 60 * 60) {
            sourcesAfterAMinute = audio.peakSourceCount();
            marksAfterAMinute = skid->marksKept();
        }
    }
    EXPECT_GE(audio.peakSourceCount(), 3u);  // the bike's engine, high layer and skid at least
    EXPECT_EQ(audio.peakSourceCount(), sourcesAfterAMinute);
    EXPECT_LE(skid->marksKept(), std::max<std::size_t>(marksAfterAMinute, std::size_t(skid->maxMarks)));
    for (AudioSource* source : audio.sources()) {
        EXPECT_TRUE(std::isfinite(source->pitch) && std::isfinite(source->volume)) << source->gameObject().name();
    }
}

TEST(SceneEffects, TheStreetBikeSmokesAtWalkingPaceSparksOnTheWallAndFeedsItsEngineSound) {
    SceneRide ride(Street::kName, Street::defaultRideScript());
    MotorbikeDrive* drive = ride.engine.scene().findObjectOfType<MotorbikeDrive>();
    SmokeManager* smoke = ride.engine.scene().findObjectOfType<SmokeManager>();
    ContactCollider* contact = ride.engine.scene().findObjectOfType<ContactCollider>();
    EngineSoundSynth* synth = ride.engine.scene().findObjectOfType<EngineSoundSynth>();
    ASSERT_TRUE(drive && smoke && contact && synth);
    ride.frame();
    ASSERT_TRUE(smoke->particle);
    bool smokedSlow = false, quietFast = true;
    int fastFrames = 0;
    for (int i = 0; i < 30 * 60; ++i) {  // up to and past the first crash into the wall
        ride.frame();
        if (drive->activeControl && drive->speed < 20.0f && smoke->particle->particleCount() > 0) smokedSlow = true;
        fastFrames = drive->speed >= 20.0f ? fastFrames + 1 : 0;
        if (fastFrames > 150) quietFast = quietFast && smoke->particle->particleCount() == 0;
        EXPECT_FLOAT_EQ(synth->engineCurrentRPM, drive->motorRPM + drive->bikeSetting.idleRPM) << "frame " << i;
    }
    EXPECT_TRUE(smokedSlow);
    EXPECT_TRUE(quietFast);           // 2.5 s on end above 20 km/h: the last puffs have died out
    EXPECT_GT(contact->bursts(), 0);  // the crash threw sparks
    EXPECT_FALSE(drive->bikeSounds.IdleEngine->activeSelf());
    EXPECT_GT(synth->carMaxSpeed, 0.0f);
}

}  // namespace
}  // namespace lanesplit
