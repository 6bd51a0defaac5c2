#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ads/AdsSdk.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/outside/CameraPostEffects.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/RaceDirector.h"
#include "platform/outside/RaceHud.h"
#include "platform/outside/RiderCameraRig.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "rider/BikeAnimation.h"
#include "rigs/MotorbikeDriveRig.h"
#include "rigs/ReferenceRider.h"
#include "rigs/RiderRig.h"
#include "scenes/Street.h"
#include "shell/AdsStage.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s, one frame of one physics step

std::size_t at(RiderBone b) { return static_cast<std::size_t>(b); }

// The street's motorbike with the reference rider on a flat road, its camera rig, race director,
// HUD and ads manager; a wall can be put across the road ahead.
struct RiddenBike {
    ScratchPreferences prefs;
    Engine engine;
    Scene& scene = engine.scene();
    AdsSdk& sdk = engine.service<AdsSdk>();
    RiderTuning tuning = referenceRiderTuning();
    MotorbikeDriveRig bike;
    RiderRig rider;
    BikeAnimation* animation = nullptr;
    RiderCameraRig* rig = nullptr;
    CameraPostEffects* effects = nullptr;
    std::unique_ptr<AudioClip> clip = std::make_unique<AudioClip>("crash", 1.5f);
    // Each bone's rotation relative to its parent bone in the riding pose, where its joint was made.
    std::array<Quaternion, kRiderBoneCount> ridingRelative{};

    RiddenBike() {
        engine.service<Preferences>().setPath(prefs.file());
        scene.createObject("road").addComponent<PlaneCollider>([](PlaneCollider& p) { p.setFriction(0.9f); });
        bike = MotorbikeDriveRig::build(scene, Street::bikeTuning(), {0.0f, 0.7f, 0.0f});
        rider = RiderRig::build(scene, tuning, *bike.mainBody, *bike.root);
        AudioSource& sound =
            scene.createObject("crash sound", &bike.root->transform()).addComponent<AudioSource>([&](AudioSource& s) {
                s.playOnAwake = false;
                s.setClip(clip.get());
            });
        animation = &rider.addBikeAnimation(tuning, bike.root->transform(), *bike.eventPoint, sound);
        GameObject& view = scene.createObject("chase view");
        Camera& camera = view.addComponent<Camera>();
        effects = &view.addComponent<CameraPostEffects>();
        rig = &scene.createObject("camera rig").addComponent<RiderCameraRig>([&](RiderCameraRig& r) {
            r.views = {&view};
            r.bikeScript = bike.drive;
            r.CurrentCamera = &camera;
            r.restDelay = 2.0f;
            r.restPush = 1.0f;
            r.restHeight = 0.75f;
        });
        scene.createObject("race director").addComponent<RaceDirector>([&](RaceDirector& d) {
            d.player = bike.root;
            d.bikeCameraRig = rig;
        });
        scene.createObject("race HUD").addComponent<RaceHud>();
        scene.createObject("AdmobManager").addComponent<AdmobManager>([](AdmobManager& m) {
            m.interstitialAdUnitId = "test/interstitial";
            m.timeMax = 1000.0f;
        });
        for (std::size_t i = 0; i < kRiderBoneCount; ++i) ridingRelative[i] = relative(static_cast<RiderBone>(i));
        run(1.0f);  // settles on its springs
    }

    Quaternion relative(RiderBone b) const {
        const Transform& bone = *rider.bone(b);
        const Transform& parent = riderBoneHasParent(b) ? *rider.bone(riderBoneParent(b)) : rider.root->transform();
        return Quaternion::inverse(parent.rotation()) * bone.rotation();
    }
    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) engine.runFrame(kStep);
    }
    float scaledTime() { return static_cast<float>(engine.time().time()); }
    // Full throttle to `kmh`, then a wall across the road 12 m ahead and the throttle that keeps
    // the speed, until the rider is thrown off. False if no crash came within 20 s.
    bool rideIntoWall(float kmh) {
        if (wall) wall->transform().setPosition({0.0f, 1.5f, 2000.0f});  // out of the way meanwhile
        rig->BikeAccelForward(1.0f);
        for (int i = 0; i < 1000 && bike.drive->speed < kmh; ++i) engine.runFrame(kStep);
        rig->BikeAccelForward(0.15f);
        if (!wall) {
            wall = &scene.createObject("wall");
            wall->addComponent<BoxCollider>([](BoxCollider& c) { c.setSize({8.0f, 3.0f, 1.0f}); });
        }
        const Vector3 p = bike.root->transform().position();
        wall->transform().setPosition({0.0f, 1.5f, p.z + 12.0f});
        for (int i = 0; i < 1000 && !bike.drive->crash; ++i) engine.runFrame(kStep);
        rig->BikeAccelForward(0.0f);
        return bike.drive->crash;
    }
    GameObject* wall = nullptr;
};

TEST(RiderRig, ARiderOfSeventyFiveKilogramsSitsKinematicOnLayerNineWithHandsAndFeetOnTheTargets) {
    RiddenBike s;
    float mass = 0.0f;
    for (Rigidbody* body : s.rider.bodies) {
        mass += body->mass();
        EXPECT_TRUE(body->isKinematic());
        EXPECT_FALSE(body->gameObject().getComponent<Collider>()->enabled());
        EXPECT_EQ(body->gameObject().layer(), 9);
    }
    EXPECT_NEAR(mass, 75.0f, 1.0f);
    EXPECT_EQ(s.rider.root->transform().parent(), s.bike.mainBody);
    const struct {
        RiderBone bone;
        Transform* target;
    } ends[] = {{RiderBone::RightHand, s.rider.rightHandTarget},
                {RiderBone::LeftHand, s.rider.leftHandTarget},
                {RiderBone::RightFoot, s.rider.rightFootTarget},
                {RiderBone::LeftFoot, s.rider.leftFootTarget}};
    // At a standstill the left foot is left to the pose (it goes down to the road only in a scene's
    // own animation); the others are on their targets.
    for (const auto& end : ends) {
        const float off = Vector3::distance(s.rider.bone(end.bone)->position(), end.target->position());
        if (end.bone == RiderBone::LeftFoot) EXPECT_GT(off, 0.05f);
        else EXPECT_LT(off, 0.01f) << s.tuning.bones[at(end.bone)].name;
    }
}

TEST(RiderRig, AWallAtEightyThrowsTheRiderOffAsARagdollThatComesToRestAndTheRideGoesOnThreeTimes) {
    RiddenBike s;
    const int shownBefore = s.sdk.stats().interstitialsShown;
    for (int crash = 1; crash <= 3; ++crash) {
        SCOPED_TRACE(testing::Message() << "crash " << crash);
        ASSERT_TRUE(s.rideIntoWall(80.0f));
        EXPECT_GT(s.bike.drive->speed, 70.0f);
        EXPECT_EQ(s.rider.root->transform().parent(), nullptr);
        EXPECT_FALSE(s.rider.animator->enabled());
        EXPECT_FLOAT_EQ(s.engine.time().timeScale(), 0.65f);
        EXPECT_LT(s.effects->Saturation, -0.7f);

        // The fall: bones stay linked within their limits and above the road, and all is still
        // within five seconds.
        const float start = s.scaledTime();
        float impactGap = 0.0f, worstGap = 0.0f, worstBend = 0.0f, lowest = 10.0f, restDrift = 0.0f;
        std::array<Vector3, kRiderBoneCount> settledAt;
        settledAt.fill(Vector3(0.0f, 10.0f, 0.0f));
        while (s.scaledTime() - start < 4.8f) {
            s.engine.runFrame(kStep);
            for (std::size_t i = 0; i < kRiderBoneCount; ++i) {
                const auto b = static_cast<RiderBone>(i);
                const Transform& bone = *s.rider.bone(b);
                lowest = std::min(lowest, s.rider.body(b)->worldCenterOfMass().y);
                if (!riderBoneHasParent(b)) continue;
                const Transform& parent = *s.rider.bone(riderBoneParent(b));
                const Vector3 pivot = parent.transformPoint(s.tuning.bones[i].position);
                const float gap = Vector3::distance(pivot, bone.position());
                impactGap = std::max(impactGap, gap);
                // The first half second is the blow itself, which the joints' solver gives a little.
                const bool settled = s.scaledTime() - start > 0.5f;
                if (settled) worstGap = std::max(worstGap, gap);
                const Quaternion turn = Quaternion::inverse(s.ridingRelative[i]) * s.relative(b);
                const RiderBoneTuning& t = s.tuning.bones[i];
                const float range = t.joint == RiderBoneTuning::JointKind::Hinge
                                        ? std::max(std::fabs(t.limitMin), std::fabs(t.limitMax))
                                        : std::max(t.swingLimit1, t.swingLimit2) + t.twistLimit;
                if (settled) worstBend = std::max(worstBend, Quaternion::angle(Quaternion::identity(), turn) - range);
            }
            // Settling: how far any bone's centre moves on over the last 0.4 s.
            const float since = s.scaledTime() - start;
            if (since > 4.4f && settledAt[0].y == 10.0f) {
                for (std::size_t i = 0; i < kRiderBoneCount; ++i) settledAt[i] = s.rider.bodies[i]->worldCenterOfMass();
            }
            if (since > 4.4f) {
                for (std::size_t i = 0; i < kRiderBoneCount; ++i) {
                    restDrift =
                        std::max(restDrift, Vector3::distance(settledAt[i], s.rider.bodies[i]->worldCenterOfMass()));
                }
            }
        }
        // Measured here over crashes between 72 and 88 km/h: the joints' two halves stay within
        // 1.5 cm of each other, no joint bends more than 1 degree past its range, every bone's
        // centre stays at least 3.5 cm above the road and the body lies still over the last 0.4 s
        // (the ragdoll sleeps). The bounds leave room for a change of the ride.
        EXPECT_LT(impactGap, 0.3f);   // m a joint's two halves part in the blow
        EXPECT_LT(worstGap, 0.08f);   // m a joint's two halves part afterwards
        EXPECT_LT(worstBend, 16.0f);  // degrees past a joint's range
        EXPECT_GT(lowest, -0.025f);   // m: no bone through the road (the thinnest is 0.05 m thick)
        EXPECT_LT(restDrift, 0.15f);  // m: the body has all but stopped

        // Seated again on the reset bike, hands and feet on the targets; the ride goes on.
        s.run(3.0f);
        EXPECT_FALSE(s.bike.drive->crash);
        EXPECT_EQ(s.bike.drive->crashed, crash);
        EXPECT_EQ(s.rig->restCount(), crash);
        EXPECT_EQ(s.rider.root->transform().parent(), s.bike.mainBody);
        EXPECT_FLOAT_EQ(s.engine.time().timeScale(), 1.0f);
        EXPECT_LT(
            Vector3::distance(s.rider.bone(RiderBone::RightHand)->position(), s.rider.rightHandTarget->position()),
            0.03f);
        EXPECT_LT(Vector3::distance(s.rider.bone(RiderBone::LeftHand)->position(), s.rider.leftHandTarget->position()),
                  0.03f);
        EXPECT_LT(
            Vector3::distance(s.rider.bone(RiderBone::RightFoot)->position(), s.rider.rightFootTarget->position()),
            0.03f);
        // The left foot is put on its peg above 30 km/h.
        s.rig->BikeAccelForward(1.0f);
        for (int i = 0; i < 500 && s.bike.drive->speed < 35.0f; ++i) s.engine.runFrame(kStep);
        s.rig->BikeAccelForward(0.0f);
        EXPECT_LT(Vector3::distance(s.rider.bone(RiderBone::LeftFoot)->position(), s.rider.leftFootTarget->position()),
                  0.03f);
        EXPECT_EQ(s.sdk.stats().interstitialsShown - shownBefore, crash == 3 ? 1 : 0);
    }
}

}  // namespace
}  // namespace lanesplit
