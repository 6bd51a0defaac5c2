/*
 * Drives the rider's animation script on a RiderStage, which sets up the bike, the rider with its
 * ragdoll and a wall, and checks what each step does. A test sets inputs on s.drive or on the
 * script, advances with frames() or realSeconds(), and reads the animator, the ragdoll, the
 * picture effects and the time scale. While riding, the script seats the rider and feeds the
 * animator; a probe that meets the wall starts a crash, which detaches the rider, slows time and
 * counts down to seating the rider again.
 */
#include <gtest/gtest.h>

#include "platform/ads/AdsSdk.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collision.h"
#include "platform/prefs/Preferences.h"
#include "platform/time/Time.h"
#include "rider/RiderStage.h"
#include "shell/AdsStage.h"

namespace lanesplit {
namespace {

constexpr float kStep = RiderStage::kStep;

// True only for a seated rider: attached to the main body, bone kinematic, its collider off and
// the animator on. A crash breaks at least the first and the last.
bool riding(const RiderStage& s) {
    return s.player.parent() == &s.mainBody && s.boneBody.isKinematic() && !s.boneCollider.enabled() &&
           s.animator.enabled();
}

TEST(BikeAnimationProbe, CrashesOnlyAboveFiftyOnLayersOtherThanNineAndTenAndTenEndsTheStep) {
    struct Case {
        float speed;  // km/h
        int layer;
        bool crash;
        bool stepEnds;  // the animator gets no parameters in that step
    };
    // The limit is strict: 50 does not crash, 51 does. Layer 9 gives no crash at either speed,
    // while layer 10 above the limit skips the rest of the step without a crash.
    const Case cases[] = {
        {49.0f, 0, false, false}, {50.0f, 0, false, false},  {51.0f, 0, true, false},  {49.0f, 9, false, false},
        {51.0f, 9, false, false}, {49.0f, 10, false, false}, {51.0f, 10, false, true}, {51.0f, 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " km/h on layer " << c.layer);
        RiderStage s;
        s.frames(1);
        // A marker value: it is still there afterwards only if the step ended before feeding the
        // animator, as in the row with layer 10 at 51. A step that crashes still passes the speed
        // on.
        s.animator.setFloat("speed", -7.0f);
        s.wall.setLayer(c.layer);
        s.drive.speed = c.speed;
        s.frames(1);
        EXPECT_EQ(s.drive.crash, c.crash);
        EXPECT_EQ(s.animation.timer > 0.0f, c.crash);
        EXPECT_EQ(s.player.parent() == nullptr, c.crash);
        EXPECT_EQ(!s.animator.enabled(), c.crash);
        EXPECT_EQ(s.crashSound.isPlaying(), c.crash);
        EXPECT_FLOAT_EQ(s.animator.getFloat("speed"), c.stepEnds ? -7.0f : c.speed);
    }
}

TEST(BikeAnimationProbe, PointsSlightlyDownWhileTheBikeIsInTheAir) {
    RiderStage s;
    s.wall.transform().setPosition({0.0f, 0.85f, 1.55f});  // below the straight-ahead line
    s.wall.getComponent<BoxCollider>()->setSize({2.0f, 0.2f, 0.5f});
    s.drive.speed = 60.0f;
    s.frames(1);
    EXPECT_FALSE(s.drive.crash);  // the level ray passes over it
    // In the air the probe drops 0.25 for each 1 forward, which is enough to reach the low box
    // that the level ray missed.
    s.drive.grounded = false;
    s.frames(1);
    EXPECT_TRUE(s.drive.crash);  // (0, -0.25, 1) meets it
}

TEST(BikeAnimationHold, EveryRidingStepSeatsTheRiderKinematicWithItsCollidersOff) {
    RiderStage s;
    s.frames(1);
    EXPECT_TRUE(riding(s));
    // Anything that moved the rider or woke the ragdoll is undone by the next step.
    s.player.setParent(nullptr, true);
    s.player.setPosition({4.0f, 0.0f, 0.0f});
    // Despite its name, true here switches the ragdoll on.
    s.animation.DisableRagdoll(true);
    s.animator.setEnabled(false);
    EXPECT_FALSE(s.boneBody.isKinematic());
    EXPECT_TRUE(s.boneCollider.enabled());
    s.frames(1);
    EXPECT_TRUE(riding(s));
    // Seating puts the rider back at a fixed place in the main body's space and does not just
    // attach it, so the 4 units of displacement are gone.
    EXPECT_NEAR((s.player.localPosition() - Vector3(0.0f, 0.2f, -0.1f)).magnitude(), 0.0f, 1e-6f);
    EXPECT_EQ(s.animation.timer, 0.0f);
}

TEST(BikeAnimationHold, ACollisionWithAnythingButThePlayerSwitchesTheRagdollOnUntilTheNextStep) {
    RiderStage s;
    s.frames(1);
    Collision collision;
    GameObject& other = s.scene.createObject("car");
    collision.collider = &other.addComponent<BoxCollider>();
    other.setTag("Player");
    s.animation.onCollisionEnter(collision);
    EXPECT_TRUE(s.boneBody.isKinematic());
    other.setTag("Untagged");
    s.animation.onCollisionEnter(collision);
    EXPECT_FALSE(s.boneBody.isKinematic());
    EXPECT_TRUE(s.boneCollider.enabled());
    // The collision wakes the ragdoll without starting a crash: the animator stays on and the
    // countdown stays at 0.
    EXPECT_TRUE(s.animator.enabled());
    EXPECT_EQ(s.animation.timer, 0.0f);
    s.frames(1);
    EXPECT_TRUE(riding(s));
}

TEST(BikeAnimationFeed, SteeringPassesAboveFiftyOnTheGroundAndGroundContactLingersAFifthOfASecond) {
    RiderStage s;
    s.drive.steer = 12.0f;
    s.drive.speed = 50.0f;
    s.frames(1);
    EXPECT_FLOAT_EQ(s.animator.getFloat("right"), 0.0f);  // exactly 50 decays towards 0
    s.drive.speed = 51.0f;
    s.frames(1);
    EXPECT_FLOAT_EQ(s.animator.getFloat("right"), 12.0f);
    s.drive.grounded = false;
    const long long leftGround = s.engine.time().physicsStepCount();
    // The bound of 30 steps ends the loop if contact never drops.
    while (s.animator.getBool("grounded") && s.engine.time().physicsStepCount() - leftGround < 30) {
        EXPECT_FLOAT_EQ(s.animation.steer, 12.0f);
        s.frames(1);
    }
    const float inAir = float(s.engine.time().physicsStepCount() - leftGround) * kStep;
    EXPECT_NEAR(inAir, 0.2f, kStep + 1e-4f);    // 0.2 s, give or take a rounded step
    EXPECT_FLOAT_EQ(s.animation.steer, 12.0f);  // decays from the next step on
    const long long before = s.engine.time().physicsStepCount();
    while (s.engine.time().physicsStepCount() == before) s.frames(1);
    // Steering decays by 20 per second, so one step takes off 20 * kStep; at 0.02 s that would be
    // 0.4, from 12 to 11.6.
    EXPECT_NEAR(s.animation.steer, 12.0f - 20.0f * kStep, 1e-5f);
}

TEST(BikeAnimationFeed, TheFirstStepInTheAirDropsGroundContactAtOnce) {
    RiderStage s;
    s.drive.grounded = false;
    s.frames(1);
    EXPECT_FALSE(s.animator.getBool("grounded"));
}

TEST(BikeAnimationFeed, SpeedIsNegativeOnlyBackwardsInGearZeroOrLess) {
    struct Case {
        int gear;
        bool backward;
        float expected;  // the "speed" parameter at a drive speed of 8
    };
    // Each of the last two cases meets only one of the two conditions and keeps the speed
    // positive.
    for (const Case& c : {Case{0, true, -8.0f}, Case{-1, true, -8.0f}, Case{0, false, 8.0f}, Case{1, true, 8.0f}}) {
        RiderStage s;
        s.drive.speed = 8.0f;
        s.drive.currentGear = c.gear;
        s.drive.Backward = c.backward;
        s.frames(1);
        EXPECT_FLOAT_EQ(s.animator.getFloat("speed"), c.expected) << "gear " << c.gear;
    }
}

TEST(BikeAnimationIk, PlacesEachSetTargetTheLeftFootOnlyAboveThirtyAndOnlyTheLeftHandBackwards) {
    struct Case {
        float speed;
        bool backward;
        bool rightHand, leftHand, rightFoot, leftFoot;  // placed on their targets
    };
    const Case cases[] = {
        {31.0f, false, true, true, true, true},
        {30.0f, false, true, true, true, false},
        {8.0f, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << (c.backward ? " backwards" : ""));
        RiderStage s;
        s.drive.speed = c.speed;
        s.drive.Backward = c.backward;
        s.frames(1);
        auto at = [&](AvatarIKGoal g, const Transform& t) { return s.animator.getIKPosition(g) == t.position(); };
        EXPECT_EQ(at(AvatarIKGoal::RightHand, s.rightHand), c.rightHand);
        EXPECT_EQ(at(AvatarIKGoal::LeftHand, s.leftHand), c.leftHand);
        EXPECT_EQ(at(AvatarIKGoal::RightFoot, s.rightFoot), c.rightFoot);
        EXPECT_EQ(at(AvatarIKGoal::LeftFoot, s.leftFoot), c.leftFoot);
        for (AvatarIKGoal g :
             {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
            // Speed and direction decide only whether a goal is placed; all four weights are 1 in
            // every case.
            EXPECT_EQ(s.animator.getIKPositionWeight(g), 1.0f);
            EXPECT_EQ(s.animator.getIKRotationWeight(g), 1.0f);
        }
    }
}

TEST(BikeAnimationIk, AnEmptyTargetIsSkippedAndIkOffResetsOnlyTheRightHand) {
    RiderStage s;
    s.drive.speed = 40.0f;
    // Cleared before the first step, so the goal still has its initial zero position.
    s.animation.IKPoints.rightFoot = nullptr;
    s.frames(1);
    EXPECT_EQ(s.animator.getIKPosition(AvatarIKGoal::RightFoot), Vector3::zero());
    EXPECT_EQ(s.animator.getIKPosition(AvatarIKGoal::LeftFoot), s.leftFoot.position());
    s.animation.ikActive = false;
    // The other goals keep the weight of 1 from the step before, since nothing resets them.
    s.frames(1);
    EXPECT_EQ(s.animator.getIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
    EXPECT_EQ(s.animator.getIKRotationWeight(AvatarIKGoal::RightHand), 0.0f);
    EXPECT_EQ(s.animator.getIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
    EXPECT_EQ(s.animator.getIKPositionWeight(AvatarIKGoal::LeftFoot), 1.0f);
}

TEST(BikeAnimationCrash, SlowMotionWashesThePictureOutForFiveRealSecondsAndTheRiderIsSeatedAgainAfterRestTime) {
    RiderStage s;
    s.frames(1);
    s.crash();
    Time& time = s.engine.time();
    EXPECT_FLOAT_EQ(time.timeScale(), 0.65f);
    EXPECT_FLOAT_EQ(s.effects.Saturation, -0.744f);
    ASSERT_TRUE(s.animation.SlowTime.has_value());
    s.realSeconds(4.9f);
    EXPECT_FLOAT_EQ(time.timeScale(), 0.65f);
    EXPECT_FLOAT_EQ(s.effects.Saturation, -0.744f);
    // Two separate moments: the picture changes at 5 real seconds, the time scale only at 6.
    s.realSeconds(0.2f);  // 5.1 s
    EXPECT_FLOAT_EQ(s.effects.Saturation, -0.157f);
    EXPECT_FLOAT_EQ(time.timeScale(), 0.65f);
    s.realSeconds(1.0f);  // 6.1 s: the slow motion is over, the crash goes on in full time
    EXPECT_FLOAT_EQ(time.timeScale(), 1.0f);
    EXPECT_FALSE(s.animation.SlowTime.has_value());
    EXPECT_TRUE(s.drive.crash);
    EXPECT_EQ(s.player.parent(), nullptr);
    // 6 s at 0.65 use 3.9 s of the 5 s countdown: the rest passes at full speed.
    s.realSeconds(0.9f);  // 7.0 s
    // At 7.0 s about 4.9 s of the countdown are used (3.9 slowed and 1.0 at full speed), so it
    // runs out near 7.1 s.
    EXPECT_TRUE(s.drive.crash);
    EXPECT_EQ(s.hud.fadeAlpha, 0.0f);
    s.realSeconds(0.2f);  // 7.2 s
    EXPECT_FALSE(s.drive.crash);
    EXPECT_TRUE(riding(s));
    EXPECT_EQ(s.drive.crashed, 1);
    EXPECT_EQ(s.rig.restCount(), 1);
    EXPECT_GT(s.hud.fadeAlpha, 0.5f);  // the fade-out has begun
    // Seating the rider does not touch the picture: the value set at 5 s stays.
    EXPECT_FLOAT_EQ(s.effects.Saturation, -0.157f);
}

TEST(BikeAnimationCrash, ASecondHitRestartsTheCountdownButNotTheSlowMotion) {
    RiderStage s;
    s.frames(1);
    s.crash();
    s.realSeconds(2.0f);
    // About 3.7: two real seconds at 0.65 have used 1.3 of the 5.
    const float left = s.animation.timer;
    s.crash();
    EXPECT_GT(s.animation.timer, left);
    EXPECT_NEAR(s.animation.timer, 5.0f, 1e-6f);
    s.realSeconds(3.1f);  // 5.1 s after the first hit
    // Had the slow motion restarted at 2 s, the picture would still be at -0.744 until 7 s.
    EXPECT_FLOAT_EQ(s.effects.Saturation, -0.157f);
}

TEST(BikeAnimationCrash, WithNoRestTimeTheCrashEndsInTheStepItStarts) {
    RiderStage s;
    s.animation.RestTime = 0.0f;
    s.frames(1);
    s.crash();
    EXPECT_FALSE(s.drive.crash);
    EXPECT_EQ(s.drive.crashed, 1);
    EXPECT_TRUE(riding(s));
    EXPECT_FLOAT_EQ(s.engine.time().timeScale(), 1.0f);  // the bike reset's
    // The slow motion goes on by itself after the crash is over and still makes its picture change
    // at 5 s.
    s.realSeconds(5.1f);
    EXPECT_FLOAT_EQ(s.effects.Saturation, -0.157f);
}

TEST(BikeAnimationCrash, TheRiderLeavingPlayMidSlowMotionGivesTheTimeScaleBack) {
    for (bool destroy : {false, true}) {
        RiderStage s;
        s.frames(1);
        s.crash();
        s.realSeconds(1.0f);
        // Makes sure the slow motion is really on, or the 1 expected below would prove nothing.
        ASSERT_FLOAT_EQ(s.engine.time().timeScale(), 0.65f);
        if (destroy) s.scene.destroy(s.player.gameObject());
        else s.player.gameObject().setActive(false);
        s.frames(1);
        EXPECT_FLOAT_EQ(s.engine.time().timeScale(), 1.0f) << (destroy ? "destroyed" : "deactivated");
    }
}

TEST(BikeAnimationCrash, ABikeGoneMidCrashLeavesTheRiderAlone) {
    RiderStage s;
    s.frames(1);
    s.crash();
    s.scene.destroy(s.bike);  // the detached rider stays; its bike references read none
    // Long enough for both the slow motion (6 s) and the countdown (about 7.1 s) to run out with
    // the bike gone.
    s.realSeconds(8.0f);
    EXPECT_FLOAT_EQ(s.engine.time().timeScale(), 1.0f);
}

TEST(BikeAnimationCrash, OnlyTheThirdCrashAsksForAnInterstitial) {
    // Declared before the stage, so it is destroyed after it and outlives the engine that uses its
    // file.
    ScratchPreferences prefs;
    RiderStage s;
    s.engine.service<Preferences>().setPath(prefs.file());
    AdsSdk& sdk = s.engine.service<AdsSdk>();
    s.scene.createObject("ads").addComponent<AdmobManager>([](AdmobManager& m) {
        m.interstitialAdUnitId = "test/interstitial";
        m.timeMax = 1000.0f;
    });
    s.animation.RestTime = 0.5f;
    s.realSeconds(1.0f);
    auto interstitials = [&] {
        int count = 0;
        for (const AdRequestRecord& r : sdk.requests()) count += r.kind == AdKind::Interstitial;
        return count;
    };
    const int before = interstitials();
    const int shownBefore = sdk.stats().interstitialsShown;
    for (int crash = 1; crash <= 5; ++crash) {
        s.crash();
        s.realSeconds(8.0f);  // the crash, its slow motion and the 2 s reset delay are over
        EXPECT_EQ(s.drive.crashed, crash);
        // Crashes 1 and 2 show none, the third shows one, and 4 and 5 add no more.
        EXPECT_EQ(sdk.stats().interstitialsShown - shownBefore, crash >= 3 ? 1 : 0) << "after crash " << crash;
    }
    EXPECT_GE(interstitials(), before);
}

}  // namespace
}  // namespace lanesplit
