/*
 * Rides the built-in street scene headlessly in fixed 1/60 s frames and checks what comes of it.
 * One test swaps the keyboard for the scene's own ride script and watches drive and camera rig
 * after each frame, noting every crash and reset. Another leaves the bike in the opposite lane to
 * itself and measures where it gets to. The last runs the scripted ride through the command line
 * and reads the same outcomes back from the printed summary.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "app/RideCommand.h"
#include "app/RiderInputScript.h"
#include "app/ScriptedRiderInput.h"
#include "outside/KeyboardRiderInput.h"
#include "platform/ads/AdsSdk.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/RaceDirector.h"
#include "platform/outside/RaceMotorbike.h"
#include "platform/outside/RiderCameraRig.h"
#include "platform/scene/Transform.h"
#include "rider/DollAnim.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Street.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s

// The street with its built-in ride, watched frame by frame.
TEST(Street, TheDefaultRideHitsTheWallAtSpeedAndIsResetAtTheLastNodeBeforeItThreeTimes) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow(Street::kName));
    std::string error;
    std::optional<RiderInputScript> script = RiderInputScript::parse(Street::defaultRideScript(), "street", error);
    ASSERT_TRUE(script) << error;
    // The script is the rider, as in lanesplit ride.
    for (KeyboardRiderInput* keyboard : engine.scene().findObjectsOfType<KeyboardRiderInput>()) {
        keyboard->setEnabled(false);
    }
    // The script is moved into the component while it is being added, so `script` must not be read
    // after this.
    engine.scene().createObject("riderInput").addComponent<ScriptedRiderInput>([&](ScriptedRiderInput& input) {
        input.setScript(std::move(*script));
    });
    RaceDirector* director = RaceDirector::instance(engine);
    ASSERT_NE(director, nullptr);
    RiderCameraRig& rig = *director->bikeCameraRig.get();
    MotorbikeDrive& drive = *rig.bikeScript.get();

    std::vector<float> hitSpeeds;     // km/h as each crash starts
    std::vector<Vector3> resetPoses;  // m, the bike's root right after each reset
    bool wasCrashed = false;
    int resets = 0;
    float lastSpeed = 0.0f;
    // 3600 frames of 1/60 s make one minute of riding.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        // Sampled before the frame, because the crash flag is only seen afterwards, when the
        // impact may already have changed the speed.
        lastSpeed = drive.speed;
        engine.runFrame(kFrame);
        // Only the change from riding to crashed counts, so a crash lasting many frames adds one
        // entry.
        if (drive.crash && !wasCrashed) hitSpeeds.push_back(lastSpeed);
        wasCrashed = drive.crash;
        // A changed count marks the frame of a reset; the position is taken at once, before the
        // bike rides off again.
        if (rig.restCount() != resets) {
            resets = rig.restCount();
            resetPoses.push_back(drive.transform().position());
        }
    }
    ASSERT_EQ(hitSpeeds.size(), 3u);
    for (float speed : hitSpeeds) {
        EXPECT_GT(speed, 65.0f);
        EXPECT_LT(speed, 100.0f);
    }
    ASSERT_EQ(resetPoses.size(), 3u);
    // Nodes lie at half a spacing plus whole spacings. With a spacing of 10 and a wall at 38, say,
    // the loop goes 5, 15, 25, 35 and stops, as 45 is not below 38.
    float lastNodeZ = Street::kNodeSpacing / 2.0f;  // m: the last node before the wall
    while (lastNodeZ + Street::kNodeSpacing < Street::kWallZ) lastNodeZ += Street::kNodeSpacing;
    for (const Vector3& pose : resetPoses) {
        EXPECT_NEAR(pose.x, Street::kLaneX, 0.2f);
        EXPECT_NEAR(pose.z, lastNodeZ, 0.5f);
    }
    EXPECT_EQ(drive.crashed, 3);
    EXPECT_FALSE(drive.crash);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_EQ(engine.service<AdsSdk>().stats().interstitialsShown, 1);
}

TEST(Street, TheRaceBikeCruisesDownTheOtherLaneWithItsRiderFedFromIt) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow(Street::kName));
    const RaceMotorbike* bike = engine.scene().findObjectOfType<RaceMotorbike>();
    const DollAnim* rider = engine.scene().findObjectOfType<DollAnim>();
    ASSERT_NE(bike, nullptr);
    const float startZ = bike->transform().position().z;
    for (int frame = 0; frame < 10 * 60; ++frame) engine.runFrame(kFrame);
    EXPECT_NEAR(bike->currentSpeed, 0.1f * 180.0f, 0.1f);  // km/h at its cruising throttle
    // 18 km/h is 5 m/s, so ten seconds at cruising speed cover 50 m; the bound leaves 10 m of
    // slack.
    EXPECT_GT(bike->transform().position().z - startZ, 40.0f);
    EXPECT_NEAR(bike->transform().position().x, -Street::kLaneX, 0.05f);
    ASSERT_NE(rider, nullptr);
    EXPECT_FLOAT_EQ(rider->animator.get()->getFloat("speed"), bike->currentSpeed);
}

// The same ride through the command line: the street's summary keys.
TEST(Street, TheRideCommandReportsTheRidersCrashesReseatsSlowMotionAndTheInterstitial) {
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RideCommand::run({"--scene", "street", "--quiet"}, out, err), RideCommand::kDone) << err.str();
    const std::string summary = out.str();
    // The newline in each expected text closes the number, so 3 cannot match the start of 30.
    for (const char* line : {"rider_crashes: 3\n", "rider_reseats: 3\n", "interstitials_requested: 1\n"}) {
        EXPECT_NE(summary.find(line), std::string::npos) << line << summary;
    }
    // The key with its colon and space is 21 characters long, so the number parsed below starts at
    // `slow + 21`.
    const std::size_t slow = summary.find("slow_motion_seconds: ");
    ASSERT_NE(slow, std::string::npos) << summary;
    // Three crashes of 6 s of real time each at 0.65.
    EXPECT_NEAR(std::stod(summary.substr(slow + 21)), 18.0, 0.2);
}

}  // namespace
}  // namespace lanesplit
