/*
 * Checks two-bone inverse kinematics on a small arm, first by calling the solver directly and then
 * through an animator. The direct tests solve on live transforms and read back joint positions,
 * bone lengths and the end's rotation, and one compares that route with the one that starts from
 * the parent's pose. The animator test runs whole frames, in which a held pose and a goal from the
 * IK callback together place the end. The solver moves the bones in place, so a start pose has to
 * be read before the call.
 */
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/animation/TwoBoneIk.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

// An arm hanging from a shoulder at 1.5 m: upper 0.3 m, lower 0.25 m.
struct Arm {
    // Declaration order matters here: members are initialised from top to bottom, and the bones
    // need the engine's scene and the parent declared above them.
    Engine engine;
    Transform& root = engine.scene().createObject("root").transform();
    Transform& upper = bone("upper", root, {0.0f, 1.5f, 0.0f});
    Transform& lower = bone("lower", upper, {0.0f, -0.3f, 0.0f});
    Transform& end = bone("end", lower, {0.0f, -0.25f, 0.0f});

    Transform& bone(const char* name, Transform& parent, Vector3 position) {
        Transform& t = engine.scene().createObject(name, &parent).transform();
        t.setLocalPosition(position);
        return t;
    }
};

TEST(TwoBoneIk, ReachesAGoalInReachWithTheMiddleJointOnTheHintsSideAndTheBonesKeepTheirLengths) {
    // Measured from the shoulder these lie about 0.5, 0.37 and 0.46 m away, inside the 0.55 m the
    // two bones span and beyond the 0.05 m by which their lengths differ, so an exact solution
    // exists.
    const Vector3 goals[] = {{0.0f, 1.2f, 0.4f}, {0.3f, 1.6f, 0.2f}, {-0.2f, 1.1f, -0.1f}};
    for (Vector3 goal : goals) {
        Arm arm;
        const Vector3 hint(0.0f, -1.0f, -1.0f);
        const Quaternion turn = Quaternion::euler(20.0f, 40.0f, 0.0f);
        TwoBoneIk::solve(arm.upper, arm.lower, arm.end, goal, turn, 1.0f, 1.0f, hint);
        EXPECT_LT((arm.end.position() - goal).magnitude(), 1e-4f);
        EXPECT_NEAR((arm.lower.position() - arm.upper.position()).magnitude(), 0.3f, 1e-5f);
        EXPECT_NEAR((arm.end.position() - arm.lower.position()).magnitude(), 0.25f, 1e-5f);
        const Vector3 along = (goal - arm.upper.position()).normalized();
        const Vector3 elbow = arm.lower.position() - arm.upper.position();
        // Taking away the part of the elbow offset that runs along the shoulder-goal line leaves
        // only the bend direction. A positive dot product with the hint means the elbow bends to
        // that side, whatever way the goal lies.
        EXPECT_GT(Vector3::dot(elbow - along * Vector3::dot(elbow, along), hint), 0.0f);
        EXPECT_EQ(arm.end.rotation(), turn);
    }
}

// Worked out from the parent's world pose and the local poses, the bend is the one the transforms
// give, for goals in and out of reach and partial weights, with the root moved and turned.
TEST(TwoBoneIk, TheBendFromTheParentsPoseMatchesTheBendOnTheTransforms) {
    // The second goal is 2 m from the unmoved shoulder, far past the 0.55 m reach. The third
    // blends both weights, so the starting pose affects the result too.
    const struct {
        Vector3 goal;
        float positionWeight, rotationWeight;
    } cases[] = {{{0.0f, 1.2f, 0.4f}, 1.0f, 1.0f}, {{0.0f, 1.5f, 2.0f}, 1.0f, 0.0f}, {{0.3f, 1.6f, 0.2f}, 0.5f, 0.3f}};
    for (const auto& c : cases) {
        Arm byTransforms, byPoses;
        for (Arm* arm : {&byTransforms, &byPoses}) {
            // Both arms get the same pose. The moved and turned root keeps local and world space
            // apart, so a mix-up between them can't cancel out as it would at the origin.
            arm->root.setPosition({1.0f, 0.2f, -3.0f});
            arm->root.setRotation(Quaternion::euler(0.0f, 30.0f, 10.0f));
            arm->upper.setLocalRotation(Quaternion::euler(10.0f, 0.0f, 20.0f));
        }
        const Vector3 hint(0.0f, -1.0f, -1.0f);
        const Quaternion turn = Quaternion::euler(20.0f, 40.0f, 0.0f);
        TwoBoneIk::solve(byTransforms.upper, byTransforms.lower, byTransforms.end, c.goal, turn, c.positionWeight,
                         c.rotationWeight, hint);
        // The end pose is worked out and compared before the solve, while the bones still stand as
        // they were set up.
        Vector3 endAt;
        Quaternion endTurn;
        TwoBoneIk::endPose(byPoses.root.position(), byPoses.root.rotation(), byPoses.upper, byPoses.lower, byPoses.end,
                           endAt, endTurn);
        EXPECT_LT((endAt - byPoses.end.position()).magnitude(), 1e-5f);
        EXPECT_EQ(endTurn, byPoses.end.rotation());
        TwoBoneIk::solveFromParent(byPoses.root.position(), byPoses.root.rotation(), byPoses.upper, byPoses.lower,
                                   byPoses.end, c.goal, turn, c.positionWeight, c.rotationWeight, hint);
        EXPECT_LT((byPoses.lower.position() - byTransforms.lower.position()).magnitude(), 1e-5f);
        EXPECT_LT((byPoses.end.position() - byTransforms.end.position()).magnitude(), 1e-5f);
        EXPECT_EQ(byPoses.end.rotation(), byTransforms.end.rotation());
    }
}

TEST(TwoBoneIk, AGoalOutOfReachStretchesTheLimbTowardsItAndWeightsBlend) {
    Arm arm;
    TwoBoneIk::solve(arm.upper, arm.lower, arm.end, {0.0f, 1.5f, 2.0f}, Quaternion::identity(), 1.0f, 0.0f,
                     Vector3::down());
    // The goal is level with the shoulder and straight ahead, so the stretched arm ends at z = 0.3
    // + 0.25 = 0.55 with y still at 1.5.
    EXPECT_NEAR(arm.end.position().z, 0.55f, 1e-3f);
    EXPECT_NEAR(arm.end.position().y, 1.5f, 1e-2f);

    Arm half;
    // Read before the solve moves the arm. From (0, 0.95, 0), half weight towards the goal should
    // put the end at (0, 1.075, 0.15), which is itself within reach.
    const Vector3 start = half.end.position();
    const Vector3 goal(0.0f, 1.2f, 0.3f);
    TwoBoneIk::solve(half.upper, half.lower, half.end, goal, Quaternion::identity(), 0.5f, 0.0f, Vector3::forward());
    EXPECT_LT((half.end.position() - Vector3::lerp(start, goal, 0.5f)).magnitude(), 1e-4f);
}

// Sets the right-hand goal in the IK pass while `pin` is on; its weight stays 1 either way.
class GoalSetter : public ComponentOf<GoalSetter> {
public:
    bool pin = false;
    Vector3 goal;
    // With the pin off, the pass gives full weight but no position, which is the case the first
    // frame of the test checks.
    void onAnimatorIk(int) override {
        Animator* animator = getComponent<Animator>();
        animator->setIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        if (pin) animator->setIKPosition(AvatarIKGoal::RightHand, goal);
    }
};

TEST(AnimatorPose, HoldsThePoseEveryFrameAndBendsTheChainsToGoalsSetInTheIkPass) {
    Arm arm;
    arm.root.gameObject().addComponent<Animator>([&](Animator& a) {
        // Only the upper and lower bones are in the pose; the end keeps the local offset it got in
        // Arm and follows them.
        a.setPose({{&arm.upper, {0.0f, 1.5f, 0.0f}, Quaternion::identity()},
                   {&arm.lower, {0.0f, -0.3f, 0.0f}, Quaternion::identity()}});
        a.setChain(AvatarIKGoal::RightHand, {&arm.upper, &arm.lower, &arm.end, Vector3::down()});
    });
    GoalSetter& setter = arm.root.gameObject().addComponent<GoalSetter>();
    Animator& animator = *arm.root.gameObject().getComponent<Animator>();
    arm.engine.runFrame(0.02f);
    EXPECT_EQ(arm.end.position(), Vector3(0.0f, 0.95f, 0.0f));  // a goal nobody set holds the pose
    setter.pin = true;
    setter.goal = Vector3(0.0f, 1.3f, 0.35f);
    for (int i = 0; i < 3; ++i) {
        // Swings the arm away before each frame. If the animator didn't write the pose again, each
        // solve would start from this turned arm instead of the held pose; three rounds also show
        // that the result doesn't drift.
        arm.upper.setLocalRotation(Quaternion::euler(0.0f, 0.0f, 70.0f));  // moved in between
        arm.engine.runFrame(0.02f);
        EXPECT_LT((arm.end.position() - setter.goal).magnitude(), 1e-4f);
    }
    animator.setEnabled(false);
    // Set after the animator is switched off. An animator still at work would turn the bone back
    // to the identity rotation of the pose.
    arm.upper.setLocalRotation(Quaternion::euler(0.0f, 0.0f, 70.0f));
    arm.engine.runFrame(0.02f);
    EXPECT_EQ(arm.upper.localRotation(), Quaternion::euler(0.0f, 0.0f, 70.0f));  // a disabled animator leaves it
}

}  // namespace
}  // namespace lanesplit
