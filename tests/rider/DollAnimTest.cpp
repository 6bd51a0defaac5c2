/*
 * Drives the rider's DollAnim with staged bike speed and lean and checks what reaches the
 * Animator. Each test builds its own DollStage, writes the controller's fields and steps the
 * engine in fixed frames. Staged values are read back only after a frame has run; the exceptions
 * are the checks made right after creation and right after starting the crash routine. Times in
 * seconds are counted in frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/outside/RaceMotorbike.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "rider/DollAnim.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 0.02f;  // s

// A race bike whose controller never runs (its speed and lean are staged), the rider "player"
// with an Animator, one bone (body and box collider) and DollAnim aiming at four targets.
struct DollStage {
    // Members are initialized in declaration order: child() uses scene, and the callback of doll
    // reads the targets, so engine and scene must stay first and the targets ahead of doll.
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& bike = scene.createObject("race bike");
    Rigidbody& bikeBody = bike.addComponent<Rigidbody>([](Rigidbody& b) { b.setIsKinematic(true); });
    RaceMotorbike& controller = bike.addComponent<RaceMotorbike>([](RaceMotorbike& m) { m.setEnabled(false); });
    Transform& player = child("player", bike.transform(), {0.0f, 0.9f, -0.1f});
    Animator& animator = player.gameObject().addComponent<Animator>();
    Transform& bone = child("bone", player, {0.0f, 0.3f, 0.0f});
    Rigidbody& boneBody = bone.gameObject().addComponent<Rigidbody>();
    BoxCollider& boneCollider = bone.gameObject().addComponent<BoxCollider>();
    Transform& rightHand = child("rightHand", bike.transform(), {0.3f, 1.1f, 0.6f});
    Transform& leftHand = child("leftHand", bike.transform(), {-0.3f, 1.1f, 0.6f});
    Transform& rightFoot = child("rightFoot", bike.transform(), {0.2f, 0.4f, 0.0f});
    Transform& leftFoot = child("leftFoot", bike.transform(), {-0.2f, 0.4f, 0.0f});
    // Added last, because the bone must already hang under the player: its body is expected to be
    // kinematic before a single frame has run.
    DollAnim& doll = player.gameObject().addComponent<DollAnim>([this](DollAnim& d) {
        d.ikActive = true;
        d.IKPoints.rightHand = &rightHand;
        d.IKPoints.leftHand = &leftHand;
        d.IKPoints.rightFoot = &rightFoot;
        d.IKPoints.leftFoot = &leftFoot;
        d.myBike = &bike.transform();
        d.player = &player;
    });

    Transform& child(const char* name, Transform& parent, Vector3 position) {
        Transform& t = scene.createObject(name, &parent).transform();
        t.setLocalPosition(position);
        return t;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.runFrame(kFrame);
    }
    // The comparison is exact and in world space, so a goal blended part of the way to its target
    // counts as not placed.
    bool placed(AvatarIKGoal goal, const Transform& target) const {
        return animator.getIKPosition(goal) == target.position();
    }
};

TEST(DollAnim, TheRagdollIsOffFromCreationAndGroundedIsAlwaysTrue) {
    DollStage s;
    EXPECT_TRUE(s.boneBody.isKinematic());
    EXPECT_FALSE(s.boneCollider.enabled());
    s.controller.currentSpeed = 80.0f;
    s.frames(1);
    EXPECT_TRUE(s.animator.getBool("grounded"));
    EXPECT_FLOAT_EQ(s.animator.getFloat("speed"), 80.0f);
    EXPECT_FLOAT_EQ(s.animator.getFloat("right"), 0.0f);
}

TEST(DollAnim, TheLeanIsSmoothedWithinItsSidesRange) {
    struct Case {
        float lean;
        float low, high;  // bounds of "right"
    };
    // Each case gets a fresh stage, so the smoothing starts from zero; for a lean of 0.4, "right"
    // must stay within 0 to 0.4, which also rules out overshoot.
    for (const Case& c : {Case{1.0f, 0.0f, 1.0f}, Case{0.4f, 0.0f, 0.4f}, Case{-1.0f, -1.0f, 0.0f}}) {
        DollStage s;
        s.controller.lean = c.lean;
        float previous = 0.0f;
        for (int i = 0; i < 100; ++i) {
            s.frames(1);
            const float r = s.animator.getFloat("right");
            EXPECT_GE(r, c.low);
            EXPECT_LE(r, c.high);
            EXPECT_GE(std::fabs(r), std::fabs(previous) - 1e-6f);  // closes on the lean, never away
            previous = r;
        }
        EXPECT_NEAR(previous, c.lean, 0.01f);  // after 2 s it has caught up
        s.controller.lean = 0.0f;
        s.frames(1);
        EXPECT_FLOAT_EQ(s.animator.getFloat("right"), 0.0f);                  // no lean: "right" keeps it
        EXPECT_LT(std::fabs(s.doll.right + s.doll.left), std::fabs(c.lean));  // the stored values decay
    }
}

TEST(DollAnim, RightHandAndFootArePlacedAtAnySpeedTheLeftFootOnlyAboveThirty) {
    struct Case {
        float speed;
        bool leftFoot;
    };
    // 30 itself must leave the left foot alone while 31 places it, so the limit is exclusive; -20
    // shows that reversing still places the other three goals.
    for (const Case& c : {Case{-20.0f, false}, Case{30.0f, false}, Case{31.0f, true}}) {
        DollStage s;
        s.controller.currentSpeed = c.speed;
        s.frames(1);
        EXPECT_TRUE(s.placed(AvatarIKGoal::RightHand, s.rightHand)) << c.speed;
        EXPECT_TRUE(s.placed(AvatarIKGoal::LeftHand, s.leftHand)) << c.speed;
        EXPECT_TRUE(s.placed(AvatarIKGoal::RightFoot, s.rightFoot)) << c.speed;
        EXPECT_EQ(s.placed(AvatarIKGoal::LeftFoot, s.leftFoot), c.leftFoot) << c.speed;
    }
}

TEST(DollAnim, TheCrashHoldsTheRiderStiffOnTheBikeForFiveSecondsThenSeatsItAgain) {
    DollStage s;
    s.frames(1);
    // Differs from the seat at (0, 0.9, -0.1), so the checks below can tell the frozen pose from
    // the restored seat.
    s.player.setLocalPosition({0.0f, 0.8f, 0.0f});  // the last animated pose
    s.doll.startRoutine(s.doll.CrashPlayer());
    // No frame has run since startRoutine, so the routine must already have switched the animator
    // off inside that call.
    EXPECT_FALSE(s.animator.enabled());
    for (int i = 0; i < 240; ++i) {  // 4.8 s, the bike moving on
        // The bike advances 0.3 m a frame, or 15 m/s; an unchanged local position therefore means
        // the rider is carried along.
        s.bike.transform().setPosition({0.0f, 0.0f, 0.3f * float(i)});
        s.frames(1);
        ASSERT_FALSE(s.animator.enabled());
        ASSERT_TRUE(s.boneBody.isKinematic());
        ASSERT_FALSE(s.boneCollider.enabled());
        ASSERT_EQ(s.player.parent(), &s.bike.transform());
        ASSERT_EQ(s.player.localPosition(), Vector3(0.0f, 0.8f, 0.0f));
        ASSERT_EQ(s.bone.localPosition(), Vector3(0.0f, 0.3f, 0.0f));
    }
    // 240 + 15 frames of 0.02 s make 5.1 s, just past the five-second hold.
    s.frames(15);  // 5.1 s
    EXPECT_TRUE(s.animator.enabled());
    EXPECT_TRUE(s.boneBody.isKinematic());
    EXPECT_EQ(s.player.localPosition(), Vector3(0.0f, 0.9f, -0.1f));
}

}  // namespace
}  // namespace lanesplit
