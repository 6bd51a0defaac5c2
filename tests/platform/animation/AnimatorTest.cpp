/*
 * Runs an animator and a helper component on one rider object and checks when the IK pass is
 * called, how long goals last and how parameters behave by name and type. The helper writes a
 * right hand goal in the pass and logs its handlers into a list owned by the fixture, which gives
 * the tests the order within a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"

namespace lanesplit {
namespace {

// Pins the right hand in the IK pass and notes when the pass comes relative to the frame's other
// handlers.
class HandPinner : public ComponentOf<HandPinner> {
public:
    // Owned by the fixture and used without a null check, so it must be set before the first
    // frame; the fixture does so while adding the component.
    std::vector<std::string>* calls = nullptr;
    Vector3 target;
    void update() override { calls->push_back("update"); }
    void lateUpdate() override { calls->push_back("late"); }
    void onAnimatorIk(int layer) override {
        calls->push_back("ik" + std::to_string(layer));
        Animator* animator = getComponent<Animator>();
        animator->setIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        animator->setIKPosition(AvatarIKGoal::RightHand, target);
    }
};

class AnimatorPass : public ::testing::Test {
protected:
    Engine engine;
    std::vector<std::string> calls;
    GameObject& rider = engine.scene().createObject("rider");
    Animator& animator = rider.addComponent<Animator>();
    HandPinner& pinner = rider.addComponent<HandPinner>([this](HandPinner& p) { p.calls = &calls; });
};

TEST_F(AnimatorPass, TheIkPassRunsAfterTheFrameHandlersWhileTheAnimatorIsEnabled) {
    pinner.target = Vector3(0.3f, 1.1f, 0.4f);
    engine.runFrame(0.02f);
    // The pass for layer 0 falls between update and lateUpdate, so lateUpdate can already read the
    // new goals.
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "ik0", "late"}));
    EXPECT_EQ(animator.getIKPosition(AvatarIKGoal::RightHand), Vector3(0.3f, 1.1f, 0.4f));
    EXPECT_FLOAT_EQ(animator.getIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
    EXPECT_FLOAT_EQ(animator.getIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);

    calls.clear();
    animator.setEnabled(false);
    engine.runFrame(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "late"}));  // no IK pass while disabled

    calls.clear();
    animator.setEnabled(true);
    // With the rider inactive none of the handlers run, although the animator is enabled again.
    // The pass count stays at 1, from the first frame.
    rider.setActive(false);
    engine.runFrame(0.02f);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(animator.ikPassCount(), 1);
}

TEST_F(AnimatorPass, GoalsKeepTheirValuesUntilChanged) {
    animator.setIKRotationWeight(AvatarIKGoal::LeftFoot, 0.7f);
    // 3.0 is clamped to 1. The helper writes just the right hand, so left side goals show what
    // lasts across frames.
    animator.setIKPositionWeight(AvatarIKGoal::LeftHand, 3.0f);  // weights are 0..1
    engine.runFrame(0.02f);
    engine.runFrame(0.02f);
    EXPECT_FLOAT_EQ(animator.getIKRotationWeight(AvatarIKGoal::LeftFoot), 0.7f);
    EXPECT_FLOAT_EQ(animator.getIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
}

TEST_F(AnimatorPass, ParametersByNameAndType) {
    animator.setFloat("speed", 57.5f);
    animator.setFloat("right", -0.25f);
    animator.setBool("grounded", true);
    // The write is dropped: the bool stays true and reading it as a float gives 0.
    animator.setFloat("grounded", 4.0f);  // a bool stays a bool
    EXPECT_FLOAT_EQ(animator.getFloat("speed"), 57.5f);
    EXPECT_FLOAT_EQ(animator.getFloat("right"), -0.25f);
    EXPECT_TRUE(animator.getBool("grounded"));
    EXPECT_FLOAT_EQ(animator.getFloat("grounded"), 0.0f);
    // Reading an unknown name gives zero or false and does not create the parameter.
    EXPECT_FLOAT_EQ(animator.getFloat("missing"), 0.0f);
    EXPECT_FALSE(animator.getBool("missing"));
    EXPECT_FALSE(animator.hasParameter("missing"));

    // A copied object takes over the parameter values set so far, not the defaults.
    GameObject& copy = engine.scene().instantiate(rider);
    const Animator* copied = copy.getComponent<Animator>();
    EXPECT_FLOAT_EQ(copied->getFloat("speed"), 57.5f);
    EXPECT_TRUE(copied->getBool("grounded"));
}

}  // namespace
}  // namespace lanesplit
