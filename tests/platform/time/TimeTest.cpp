/*
 * Feeds the engine frames of chosen length and checks the scaled, unscaled and smoothed clocks
 * together with the number of fixed physics steps that result. StepCounter records the steps and
 * the delta seen in each kind of handler. For the order within a frame, PhysicsProbe and StepNote
 * write into one shared list, which has to be set before the first frame because their handlers
 * write through the pointer.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace lanesplit {
namespace {

class StepCounter : public ComponentOf<StepCounter> {
public:
    int steps = 0;
    float deltaSeenInStep = 0.0f;
    float deltaSeenInFrame = 0.0f;
    void fixedUpdate() override {
        ++steps;
        deltaSeenInStep = time().deltaTime();
    }
    void update() override { deltaSeenInFrame = time().deltaTime(); }
};

TEST(Time, ScaledClockAndPhysicsStepsFollowTheTimeScale) {
    Engine engine;
    auto& counter = engine.scene().createObject("counter").addComponent<StepCounter>();
    engine.time().setTimeScale(0.65f);
    for (int frame = 0; frame < 300; ++frame) engine.runFrame(1.0f / 60.0f);  // 5 real seconds
    EXPECT_NEAR(engine.time().frameTime(), 3.25, 1e-4);
    EXPECT_NEAR(engine.time().unscaledTime(), 5.0, 1e-4);
    // 3.25 scaled seconds hold 162.5 steps of 0.02 s, so either neighbour is accepted.
    EXPECT_GE(counter.steps, 162);
    EXPECT_LE(counter.steps, 163);
    // Inside a physics step "delta time" is the fixed step; in a frame it is the scaled delta.
    EXPECT_FLOAT_EQ(counter.deltaSeenInStep, 0.02f);
    EXPECT_NEAR(counter.deltaSeenInFrame, 0.65f / 60.0f, 1e-7f);
}

TEST(Time, DeltaIsCappedAndStepsPerFrameAreBounded) {
    Engine engine;
    auto& counter = engine.scene().createObject("counter").addComponent<StepCounter>();
    engine.runFrame(2.0f);  // a long stall: delta capped at 1/3 s, at most 8 steps
    EXPECT_NEAR(engine.time().deltaTime(), 1.0f / 3.0f, 1e-6f);
    // A third of a second would hold 16 whole steps; 8 run and the rest is dropped.
    EXPECT_EQ(counter.steps, 8);
    // The unscaled delta is not capped.
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), 2.0f);
    engine.runFrame(0.02f);  // the backlog was dropped, not carried into later frames
    EXPECT_EQ(counter.steps, 9);
}

TEST(Time, ScaleZeroStopsPhysicsStepsButNotFrames) {
    Engine engine;
    auto& counter = engine.scene().createObject("counter").addComponent<StepCounter>();
    engine.time().setTimeScale(0.0f);
    // 1.5 real seconds pass without moving the scaled clock.
    for (int i = 0; i < 30; ++i) engine.runFrame(0.05f);
    EXPECT_EQ(counter.steps, 0);
    EXPECT_EQ(engine.time().frameTime(), 0.0);
    EXPECT_EQ(engine.time().frameCount(), 30);
    EXPECT_EQ(counter.deltaSeenInFrame, 0.0f);
}

TEST(Time, SmoothedDeltaFollowsTheFrameDelta) {
    Engine engine;
    // Equal frames let the smoothed value settle at 0.02, so the single long frame can only pull
    // it part of the way to 0.1.
    for (int i = 0; i < 60; ++i) engine.runFrame(0.02f);
    EXPECT_NEAR(engine.time().smoothDeltaTime(), 0.02f, 1e-6f);
    engine.runFrame(0.1f);
    EXPECT_GT(engine.time().smoothDeltaTime(), 0.02f);
    EXPECT_LT(engine.time().smoothDeltaTime(), 0.1f);
}

// Records where in the frame the physics world was called.
class PhysicsProbe : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Simulation;
    using Service::Service;
    std::vector<std::string>* calls = nullptr;
    // Whole milliseconds, so a step of 0.02 s reads "world 20".
    void physicsStep(float dt) override { calls->push_back("world " + std::to_string(int(dt * 1000))); }
    void physicsEvents() override { calls->push_back("events"); }
};

class StepNote : public ComponentOf<StepNote> {
public:
    std::vector<std::string>* calls = nullptr;
    void fixedUpdate() override { calls->push_back("handler"); }
    void update() override { calls->push_back("frame"); }
};

TEST(Time, ThePhysicsWorldStepsAfterTheStepHandlersAndBeforeEvents) {
    Engine engine;
    std::vector<std::string> calls;
    engine.service<PhysicsProbe>().calls = &calls;
    engine.scene().createObject("a").addComponent<StepNote>([&](StepNote& n) { n.calls = &calls; });
    // Two steps of 0.02 s fit, so the trio of handler, world and events comes twice before the one
    // frame update.
    engine.runFrame(0.04f);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"handler", "world 20", "events", "handler", "world 20", "events", "frame"}));
}

}  // namespace
}  // namespace lanesplit
