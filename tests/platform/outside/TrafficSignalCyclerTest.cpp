#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/outside/TrafficSignalCycler.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

// Stands in for a junction controller: the cycler knows one only by these fields.
class StandInJunction : public ComponentOf<StandInJunction> {
public:
    bool play = false;
    float S_time = 0.0f;
    std::vector<Ref<Transform>> Lastveh;
    void visitFields(FieldVisitor& v) override {
        v.field("play", play);
        v.field("S_time", S_time);
        v.field("Lastveh", Lastveh);
    }
};

namespace {

constexpr float kFrame = 0.02f;  // s

TEST(TrafficSignalCycler, GivesEachJunctionItsTurnAndWaitsForItsDepartingCars) {
    Engine engine;
    std::vector<StandInJunction*> junctions;
    junctions.reserve(3);
    for (int i = 0; i < 3; ++i) {
        junctions.push_back(
            &engine.scene().createObject("junction").addComponent<StandInJunction>([&](StandInJunction& j) {
                // All three start switched on, so the check after each frame in the loop also
                // shows that the cycler turns the others off.
                j.play = true;
            }));
    }
    TrafficSignalCycler& cycler =
        engine.scene().createObject("cycler").addComponent<TrafficSignalCycler>([&](TrafficSignalCycler& c) {
            for (StandInJunction* j : junctions) c.junctions.emplace_back(j);
            c.phaseTime = 7.0f;
            c.turnTime = 2.0f;
            c.clearanceTime = 0.5f;
        });
    Transform& departing = engine.scene().createObject("car").transform();
    auto playing = [&] {
        int on = -1, count = 0;
        for (int i = 0; i < 3; ++i) {
            if (junctions[static_cast<std::size_t>(i)]->play) {
                on = i;
                ++count;
            }
        }
        return count > 1 ? -2 : on;  // -2: more than one junction at once
    };
    auto frames = [&](float seconds) {
        // Rounding keeps a quotient just under a whole number, such as 1.9 / 0.02, from losing a
        // frame.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
            engine.runFrame(kFrame);
            // A failure here leaves only the lambda; the test itself goes on.
            ASSERT_NE(playing(), -2);
        }
    };
    struct Step {
        const char* what;
        float seconds;  // run this long, then look
        int playing;    // -1: none
        int turns;
    } steps[] = {
        {"the first junction's turn", 1.9f, 0, 1},
        {"its turn is over: clearing", 0.2f, -1, 1},
        {"the second after the clearance time", 0.5f, 1, 2},
        {"a car departs from the second: its turn ends", 2.0f, -1, 2},
        {"the cycler waits while the car is near", 5.0f, -1, 2},
    };
    engine.runFrame(kFrame);
    EXPECT_FLOAT_EQ(junctions[0]->S_time, 7.0f);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // True first at the fourth step, while the second junction has its turn; the list is no
        // longer empty at the fifth, so the car is added once.
        if (step.playing == -1 && step.turns == 2 && junctions[1]->Lastveh.empty()) {
            junctions[1]->Lastveh.emplace_back(&departing);
        }
        frames(step.seconds);
        EXPECT_EQ(playing(), step.playing);
        EXPECT_EQ(cycler.turnsGiven(), step.turns);
    }
    junctions[1]->Lastveh.clear();  // the car has gone
    // One frame is enough, as the 0.5 s clearance ran out during the wait.
    engine.runFrame(kFrame);
    EXPECT_EQ(playing(), 2);
    EXPECT_FLOAT_EQ(junctions[2]->S_time, 7.0f);
    // 2.6 s covers the third junction's 2 s turn plus 0.5 s of clearance, making the first
    // junction's new turn the fourth given.
    frames(2.6f);  // and round again to the first
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(cycler.turnsGiven(), 4);
}

}  // namespace
}  // namespace lanesplit
