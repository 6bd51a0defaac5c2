// Heap calls of steady frames with the touch controls and riding displays: the street ridden with
// its buttons held, and the pedal park pedalled along its path. Once a ride has settled, its frames
// (the buttons, the bridge, the dashboards, the nitrous, the pedal bike and its displays) allocate
// nothing.
//
// This program replaces the global allocation functions to count them, so it is a program of its
// own. Under a sanitizer only operator new is counted (the sanitizer owns malloc).

#define LANESPLIT_HEAP_COUNTER_DEFINE
#include <gtest/gtest.h>

#include "bench/HeapCounter.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "outside/RiderHubDriveInput.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchScreen.h"
#include "platform/outside/TouchButton.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/PedalPark.h"
#include "scenes/Street.h"

namespace lanesplit {
namespace {

constexpr float kFrameDelta = 1.0f / 60.0f;  // s

// Heap calls over `seconds` of frames.
long callsOver(Engine& engine, double seconds) {
    const long before = heapCalls();
    const double end = engine.time().frameTime() + seconds;
    while (engine.time().frameTime() < end) engine.runFrame(kFrameDelta);
    return heapCalls() - before;
}

TEST(TouchAllocation, StreetRiddenOnItsButtonsAllocatesNothingOnceSettled) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow(Street::kName));
    for (auto* adapter : engine.scene().findObjectsOfType<RiderHubDriveInput>()) adapter->setEnabled(false);
    for (auto* keyboard : engine.scene().findObjectsOfType<KeyboardRiderInput>()) keyboard->setEnabled(false);
    TouchScreen& screen = engine.service<TouchScreen>();
    int finger = 0;
    for (const char* name : {"Gas", "Nitro"}) {
        const Rect r = engine.scene().find(name)->getComponent<TouchButton>()->screenRect();
        screen.touchDown(finger++, {r.x + r.width / 2.0f, r.y + r.height / 2.0f});
    }
    // Past the first path node's trigger, with texts and lists at their size; then a stretch of
    // full throttle and boost short of the finish line (whose race end is a one-off event).
    callsOver(engine, 2.0);
    EXPECT_EQ(callsOver(engine, 3.0), 0);
}

TEST(TouchAllocation, PedalParkAllocatesNothingOnceTheBikeIsRiding) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow(PedalPark::kName));
    findRiderInputRecord(engine.scene())->Vertical = 1.0f;
    callsOver(engine, 3.0);  // the choice is made and the bike under way
    EXPECT_EQ(callsOver(engine, 4.0), 0);
}

}  // namespace
}  // namespace lanesplit
