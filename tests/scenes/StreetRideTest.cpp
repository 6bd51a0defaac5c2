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
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "rider/BikeAnimation.h"
#include "rider/DollAnim.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Street.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s

// Counts, over the frames of a crash, those whose chase camera lies inside a static solid or has
// one between it and the rider's pelvis.
struct CrashCameraWatch {
    CrashCameraWatch(Engine& engine, const MotorbikeDrive& drive)
        : physics(engine.service<Physics>()), drive(drive), camera(engine.scene().find("Main Camera")->transform()) {
        const Transform* rider = engine.scene().findObjectOfType<BikeAnimation>()->player.get();
        pelvis = &rider->gameObject().getComponentInChildren<Rigidbody>()->transform();
    }

    void frame() {
        if (!drive.crash) return;
        ++crashFrames;
        const Vector3 toRider = pelvis->position() - camera.position();
        RaycastHit hit;
        const bool wallBetween =
            physics.raycast(camera.position(), toRider, hit, toRider.magnitude()) && !hit.rigidbody();
        if (physics.overlapsStatic(camera.position(), 0.1f)) ++inSolid;
        else if (wallBetween) ++blind;
    }

    Physics& physics;
    const MotorbikeDrive& drive;
    const Transform& camera;
    const Transform* pelvis = nullptr;
    int crashFrames = 0, inSolid = 0, blind = 0;
};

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
    CrashCameraWatch camera(engine, drive);
    for (int frame = 0; frame < 60 * 60; ++frame) {
        lastSpeed = drive.speed;
        engine.runFrame(kFrame);
        camera.frame();
        if (drive.crash && !wasCrashed) hitSpeeds.push_back(lastSpeed);
        wasCrashed = drive.crash;
        if (rig.restCount() != resets) {
            resets = rig.restCount();
            resetPoses.push_back(drive.transform().position());
        }
    }
    ASSERT_EQ(hitSpeeds.size(), 3u);
    // Through each crash the chase camera stays out of the road-works wall and sees the rider.
    EXPECT_GT(camera.crashFrames, 100);
    EXPECT_EQ(camera.inSolid, 0);
    EXPECT_EQ(camera.blind, 0) << "of " << camera.crashFrames << " crash frames";
    for (float speed : hitSpeeds) {
        EXPECT_GT(speed, 65.0f);
        EXPECT_LT(speed, 100.0f);
    }
    ASSERT_EQ(resetPoses.size(), 3u);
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

// Steered off the lane, the bike glances off the wall and turns about: the chase camera, which
// swings round behind it, would end in the wall; it stays out of every solid. (It follows the bike,
// so a rider thrown elsewhere may be out of its view.)
TEST(Street, TheChaseCameraStaysOutOfTheWallsWhenTheBikeTurnsAboutInACrash) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow(Street::kName));
    std::string error;
    std::optional<RiderInputScript> script =
        RiderInputScript::parse("0 Vertical=1\n3.5 Horizontal=-1\n", "swerve", error);
    ASSERT_TRUE(script) << error;
    for (KeyboardRiderInput* keyboard : engine.scene().findObjectsOfType<KeyboardRiderInput>()) {
        keyboard->setEnabled(false);
    }
    engine.scene().createObject("riderInput").addComponent<ScriptedRiderInput>([&](ScriptedRiderInput& input) {
        input.setScript(std::move(*script));
    });
    MotorbikeDrive& drive = *RaceDirector::instance(engine)->bikeCameraRig->bikeScript.get();
    CrashCameraWatch camera(engine, drive);
    for (int frame = 0; frame < 30 * 60; ++frame) {
        engine.runFrame(kFrame);
        camera.frame();
    }
    ASSERT_GT(camera.crashFrames, 300);
    EXPECT_EQ(camera.inSolid, 0);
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
