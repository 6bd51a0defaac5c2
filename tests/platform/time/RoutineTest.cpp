/*
 * Runs coroutine sequences and repeated invocations frame by frame and checks when they go on and
 * when they stop. Sequencer's sequences note their progress in its fields, and the Sequences
 * fixture owns the engine and moves it forward with runSeconds() in equal frames. A sequence runs
 * up to its first wait inside startRoutine(), and from there on the frames resume it. The tests
 * change the time scale or switch off the owner to see which waits continue.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"

namespace lanesplit {
namespace {

class Sequencer : public ComponentOf<Sequencer> {
public:
    double countdownEndedAt = -1.0;  // real seconds
    double slowMotionEndedAt = -1.0;
    int ticks = 0;
    std::vector<double> invokedAt;

    // The crash slow motion: scale 0.65 for 5 real seconds, 1 more real second, back to 1, one frame.
    Routine slowMotion() {
        time().setTimeScale(0.65f);
        co_await WaitRealSeconds{5.0f};
        co_await WaitRealSeconds{1.0f};
        time().setTimeScale(1.0f);
        co_await NextFrame{};
        slowMotionEndedAt = time().unscaledTime();
    }
    Routine countdown(float seconds) {
        co_await WaitSeconds{seconds};
        countdownEndedAt = time().unscaledTime();
    }
    Routine ticker() {
        for (;;) {
            // Ticks once at the start and once per frame, and ends only when it is stopped from
            // outside.
            ++ticks;
            co_await NextFrame{};
        }
    }
};

class Sequences : public ::testing::Test {
protected:
    // Declared first because the two references below are created from it in this order.
    Engine engine;
    GameObject& holder = engine.scene().createObject("rider");
    Sequencer& sequencer = holder.addComponent<Sequencer>();
    void runSeconds(double seconds, float fps = 60.0f) {
        // Rounded to whole frames: 0.1 s at 60 frames per second is 6 frames.
        const int frames = int(std::lround(seconds * fps));
        for (int i = 0; i < frames; ++i) engine.runFrame(1.0f / fps);
    }
};

TEST_F(Sequences, CrashSlowMotionTimeline) {
    RoutineHandle slow = sequencer.startRoutine(sequencer.slowMotion());
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.65f);  // ran at once to its first wait
    RoutineHandle countdown = sequencer.startRoutine(sequencer.countdown(5.0f));
    EXPECT_TRUE(slow.running());
    runSeconds(8.0);
    EXPECT_FALSE(slow.running());
    EXPECT_FALSE(countdown.running());
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    // 6 real seconds at 0.65 make 3.9 scaled; the last 1.1 scaled seconds pass at full speed.
    EXPECT_NEAR(sequencer.countdownEndedAt, 7.1, 2.0 / 60.0);
    // 5 + 1 real seconds, whatever the scale; two frames of tolerance cover the waits ending on
    // frame boundaries.
    EXPECT_NEAR(sequencer.slowMotionEndedAt, 6.0, 2.0 / 60.0);
}

TEST_F(Sequences, ScaledWaitsStopAtTimeScaleZeroAndRealWaitsDoNot) {
    sequencer.startRoutine(sequencer.countdown(0.5f));
    engine.time().setTimeScale(0.0f);
    runSeconds(2.0);
    // Still -1: two real seconds at scale 0 add nothing to the scaled wait.
    EXPECT_LT(sequencer.countdownEndedAt, 0.0);
    engine.time().setTimeScale(1.0f);
    runSeconds(0.6);
    EXPECT_GT(sequencer.countdownEndedAt, 0.0);
}

TEST_F(Sequences, ADeactivatedOrDestroyedOwnerStopsItsSequences) {
    RoutineHandle ticking = sequencer.startRoutine(sequencer.ticker());
    EXPECT_EQ(sequencer.ticks, 1);
    runSeconds(0.1);
    // 1 from the start and 6 from the frames.
    EXPECT_EQ(sequencer.ticks, 7);
    holder.setActive(false);
    EXPECT_FALSE(ticking.running());
    holder.setActive(true);
    runSeconds(0.1);
    EXPECT_EQ(sequencer.ticks, 7);  // a stopped sequence does not come back

    GameObject& other = engine.scene().createObject("other");
    auto& second = other.addComponent<Sequencer>();
    RoutineHandle again = second.startRoutine(second.ticker());
    engine.scene().destroy(other);
    engine.runFrame(0.02f);
    EXPECT_FALSE(again.running());
    runSeconds(0.1);  // the frame loop never touches the destroyed owner
}

TEST_F(Sequences, RepeatedInvocationsFollowScaledTime) {
    sequencer.invokeRepeating([&] { sequencer.invokedAt.push_back(engine.time().frameTime()); }, 1.0f, 0.5f);
    // 201 frames: the extra one gets past 2.0 despite rounding, and the next call is not due until
    // 2.5.
    runSeconds(2.01, 100.0f);
    ASSERT_EQ(sequencer.invokedAt.size(), 3u);  // at 1.0, 1.5 and 2.0 seconds
    EXPECT_NEAR(sequencer.invokedAt[0], 1.0, 0.011);
    EXPECT_NEAR(sequencer.invokedAt[2], 2.0, 0.011);
    engine.time().setTimeScale(0.0f);
    runSeconds(3.0);
    EXPECT_EQ(sequencer.invokedAt.size(), 3u);  // scale 0 stops them
    // Cancelled before the scale returns to 1, or the second that follows would bring more calls.
    sequencer.cancelInvokes();
    engine.time().setTimeScale(1.0f);
    runSeconds(1.0);
    EXPECT_EQ(sequencer.invokedAt.size(), 3u);
}

}  // namespace
}  // namespace lanesplit
