/*
 * Presses and releases keys on an engine's input service, runs frames and checks which fields of
 * the bike's control hub follow. A rig holds one engine whose scene has a single object carrying
 * both the hub and the keyboard component, and frameWith turns a list of held keys into presses
 * and releases before it runs the frame. The mapping test builds a new rig per row so that no key
 * or hub value carries over. The toggle test keeps one rig throughout, because it depends on what
 * was held in the frame before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace lanesplit {
namespace {

struct KeyboardRig {
    Engine engine;
    controlHub* hub = nullptr;
    // Bound from engine, so it must stay declared after it.
    Input& input = engine.service<Input>();

    KeyboardRig() {
        GameObject& scenario = engine.scene().createObject("gameScenario");
        hub = &scenario.addComponent<controlHub>();
        scenario.addComponent<KeyboardRiderInput>();
    }
    // One frame with exactly these keys held: keys already down stay down without a new press.
    void frameWith(const std::vector<KeyCode>& held) {
        // Starts at 1, so the key with value 0 is never pressed, and stops before Count, which is
        // the bound and not a key.
        for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
            const KeyCode key = static_cast<KeyCode>(k);
            const bool wanted = std::find(held.begin(), held.end(), key) != held.end();
            // The current state is checked first, so a key held over from the last call gets no
            // second press and a key already up gets no release.
            if (wanted && !input.getKey(key)) input.pressKey(key);
            if (!wanted && input.getKey(key)) input.releaseKey(key);
        }
        engine.runFrame(0.02f);
    }
};

TEST(KeyboardRiderInput, HeldKeysMapOntoTheRecordWithinItsRanges) {
    struct Case {
        std::vector<KeyCode> held;
        float vertical;
        float horizontal;
        float verticalShift;
        float horizontalShift;
        bool rearBrake;
        bool restart;
        bool fullRestart;
    };
    const Case cases[] = {
        {{}, 0.0f, 0.0f, 0.0f, 0.0f, false, false, false},                               // nothing held
        {{KeyCode::W}, 0.9f, 0.0f, 0.0f, 0.0f, false, false, false},                     // throttle below boost
        {{KeyCode::W, KeyCode::Alpha2}, 1.0f, 0.0f, 0.0f, 0.0f, false, false, false},    // boost
        {{KeyCode::Alpha2}, 1.0f, 0.0f, 0.0f, 0.0f, false, false, false},                // boost alone
        {{KeyCode::S}, -1.0f, 0.0f, 0.0f, 0.0f, false, false, false},                    // front brake
        {{KeyCode::A}, 0.0f, -1.0f, 0.0f, 0.0f, false, false, false},                    // steer left
        {{KeyCode::D, KeyCode::X}, 0.0f, 1.0f, 0.0f, 0.0f, true, false, false},          // steer right, rear brake
        {{KeyCode::F, KeyCode::Q}, 0.0f, 0.0f, 1.0f, -1.0f, false, false, false},        // weight forward and left
        {{KeyCode::V, KeyCode::E}, 0.0f, 0.0f, -1.0f, 1.0f, false, false, false},        // weight back and right
        {{KeyCode::R}, 0.0f, 0.0f, 0.0f, 0.0f, false, true, false},                      // restart
        {{KeyCode::R, KeyCode::RightShift}, 0.0f, 0.0f, 0.0f, 0.0f, false, true, true},  // full restart
        {{KeyCode::RightShift}, 0.0f, 0.0f, 0.0f, 0.0f, false, false, false},            // shift alone: nothing
    };
    for (const Case& c : cases) {
        KeyboardRig rig;
        // The row's keys go down together in a single frame: with W and Alpha2 the hub must read
        // 1.0, not the 0.9 that W gives alone.
        rig.frameWith(c.held);
        const controlHub& hub = *rig.hub;
        EXPECT_FLOAT_EQ(hub.Vertical, c.vertical) << c.held.size();
        EXPECT_FLOAT_EQ(hub.Horizontal, c.horizontal);
        EXPECT_FLOAT_EQ(hub.VerticalMassShift, c.verticalShift);
        EXPECT_FLOAT_EQ(hub.HorizontalMassShift, c.horizontalShift);
        EXPECT_EQ(hub.rearBrakeOn, c.rearBrake);
        EXPECT_EQ(hub.restartBike, c.restart);
        EXPECT_EQ(hub.fullRestartBike, c.fullRestart);
    }
}

TEST(KeyboardRiderInput, ZTogglesTheAidAndCRequestsReverseOncePerPress) {
    KeyboardRig rig;
    rig.frameWith({KeyCode::Z});
    EXPECT_TRUE(rig.hub->ESPMode);
    rig.frameWith({KeyCode::Z});  // still held: no new press
    EXPECT_TRUE(rig.hub->ESPMode);
    // The empty frame releases Z; without it the next call would count as still holding the key
    // and the aid would stay on.
    rig.frameWith({});
    rig.frameWith({KeyCode::Z});
    EXPECT_FALSE(rig.hub->ESPMode);

    rig.frameWith({KeyCode::C});
    EXPECT_TRUE(rig.hub->reverse);
    // Cleared by hand so that a held C setting the request again would show in the next frame.
    rig.hub->reverse = false;  // the bike takes the request
    rig.frameWith({KeyCode::C});
    EXPECT_FALSE(rig.hub->reverse);  // held, not pressed again
}

}  // namespace
}  // namespace lanesplit
