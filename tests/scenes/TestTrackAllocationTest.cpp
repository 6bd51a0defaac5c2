// Heap calls of steady frames on the test track: the car on its built-in ride, driven from the
// rider input record, with its gearbox, surface tyres, anti-roll bars, engine sound, the tidiers
// and the car telemetry of `lanesplit ride`. Taking a nitro pickup is an event, not a steady frame,
// as is the first dust a surface throws (its particle list is reserved then), so the windows lie
// between them.
//
// This program replaces the global allocation functions to count them, so it is a program of its
// own. Under a sanitizer only operator new is counted (the sanitizer owns malloc).

#define LANESPLIT_HEAP_COUNTER_DEFINE
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "app/CarRecorder.h"
#include "app/RiderInputScript.h"
#include "app/ScriptedRiderInput.h"
#include "app/TestTrackRide.h"
#include "bench/HeapCounter.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "platform/engine/Engine.h"
#include "platform/outside/TrafficCarDrive.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/TestTrack.h"

namespace lanesplit {
namespace {

constexpr float kFrameDelta = 1.0f / 60.0f;  // s, the ride command's default frame rate

void runUntil(Engine& engine, double seconds) {
    while (engine.time().frameTime() < seconds) engine.runFrame(kFrameDelta);
}

TEST(TestTrackAllocation, SettledFramesOfTheBuiltInRideAllocateNothing) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow(TestTrack::kName));
    std::string error;
    std::optional<RiderInputScript> script =
        RiderInputScript::parse(testTrackRideScript(), "built-in test-track ride", error);
    ASSERT_TRUE(script) << error;
    for (KeyboardRiderInput* keyboard : engine.scene().findObjectsOfType<KeyboardRiderInput>()) {
        keyboard->setEnabled(false);
    }
    engine.scene().createObject("riderInput").addComponent<ScriptedRiderInput>([&](ScriptedRiderInput& input) {
        input.record = findRiderInputRecord(engine.scene());
        input.setScript(std::move(*script));
    });
    TrafficCarDrive* car = engine.scene().findObjectOfType<TrafficCarDrive>();
    ASSERT_NE(car, nullptr);
    // The telemetry goes to a stream that keeps its storage once grown: a sink that only counts.
    struct CountingBuffer : std::streambuf {
        long long bytes = 0;
        int_type overflow(int_type c) override {
            ++bytes;
            return c;
        }
        std::streamsize xsputn(const char*, std::streamsize n) override {
            bytes += n;
            return n;
        }
    } sink;
    std::ostream telemetry(&sink);
    engine.service<CarRecorder>().watch(*car, telemetry);

    struct Case {
        double from;     // s of game time the window starts at
        double seconds;  // s of game time watched
        const char* driving;
    };
    const Case cases[] = {
        {3.0, 5.0, "accelerating down the start straight"},
        {27.0, 3.0, "over the gravel, throwing dust"},
        {32.0, 9.0, "the second bend"},
        {45.0, 15.0, "home, braking and standing"},
    };
    for (const Case& c : cases) {
        runUntil(engine, c.from);
        const long long stepsBefore = engine.time().physicsStepCount();
        const long callsBefore = heapCalls();
        runUntil(engine, c.from + c.seconds);
        const long calls = heapCalls() - callsBefore;
        EXPECT_GT(engine.time().physicsStepCount(), stepsBefore);
        EXPECT_EQ(calls, 0) << c.driving;
    }
    EXPECT_GT(car->odometer, TestTrack::lapLength());
    EXPECT_GT(sink.bytes, 0);
}

}  // namespace
}  // namespace lanesplit
