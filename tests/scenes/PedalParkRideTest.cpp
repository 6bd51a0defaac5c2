#include <gtest/gtest.h>

#include <cmath>

#include "bike/controlHub.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/outside/PedalBikeBody.h"
#include "platform/outside/PedalBikeCrash.h"
#include "platform/outside/VehicleSelection.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/PedalPark.h"

namespace lanesplit {
namespace {

// The pedal park ridden through its rider input record, as the CLI's input file drives it.
class PedalParkRideTest : public ::testing::Test {
protected:
    Engine engine;
    void SetUp() override {
        registerBuiltInScenes(engine.scenes());
        ASSERT_TRUE(engine.loadSceneNow(PedalPark::kName));
    }
    controlHub& record() { return *findRiderInputRecord(engine.scene()); }
    VehicleSelection& selection() { return *engine.scene().findObjectOfType<VehicleSelection>(); }
    GameObject& bike() { return selection().currentBike->gameObject(); }
    PedalBikeCrash& crash() { return *bike().getComponent<PedalBikeCrash>(); }
    void ride(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 50.0)); ++i) engine.runFrame(0.02f);
    }
    // Rides until the bike crashes or the time runs out; the seconds ridden.
    double rideUntilCrash(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50.0); ++i) {
            engine.runFrame(0.02f);
            if (selection().currentBike && crash().isCrashed) return i * 0.02;
        }
        return seconds;
    }
};

TEST_F(PedalParkRideTest, PedalsUpThroughTheGearsCrashesOnTheRampAndStandsUpOnF) {
    record().Vertical = 1.0f;
    ride(7.0);
    ASSERT_EQ(bike().name(), PedalPark::kRoadBikeName);  // the default choice
    const PedalBikeBody& body = *bike().getComponent<PedalBikeBody>();
    EXPECT_FALSE(crash().isCrashed);
    EXPECT_GT(body.currentSpeed, 4.0f);  // m/s, well under way along the main path
    EXPECT_GE(body.currentGear, 2);      // shifted up as the cadence rose
    EXPECT_NEAR(bike().transform().position().x, 0.0f, 0.2f);

    rideUntilCrash(6.0);
    ASSERT_TRUE(crash().isCrashed);
    const Vector3 lying = bike().transform().position();
    EXPECT_GT(lying.z, PedalPark::kRampFoot.z);  // came down over the ramp's lip
    EXPECT_LT(lying.z, PedalPark::kRampFoot.z + PedalPark::kRampLength + 6.0f);
    record().Vertical = 0.0f;
    ride(2.0);
    EXPECT_TRUE(crash().isCrashed);  // it stays down
    EXPECT_GT(crash().tilt(), 45.0f);

    const float heading = bike().transform().eulerAngles().y;
    const Vector3 before = bike().transform().position();
    record().restartBike = true;  // F
    engine.runFrame(0.02f);
    record().restartBike = false;
    EXPECT_FALSE(crash().isCrashed);
    EXPECT_NEAR(bike().transform().position().y, before.y + 1.0f, 0.05f);
    EXPECT_NEAR(bike().transform().eulerAngles().y, heading, 0.5f);
    ride(3.0);
    EXPECT_FALSE(crash().isCrashed);  // it landed on its wheels and stands
    EXPECT_LT(crash().tilt(), 10.0f);
    EXPECT_NEAR(bike().transform().position().x, before.x, 0.5f);
    EXPECT_NEAR(bike().transform().position().z, before.z, 0.5f);
    EXPECT_EQ(crash().crashes, 1);
    EXPECT_EQ(crash().recoveries, 1);
}

TEST_F(PedalParkRideTest, TheCursorIsFreeUntilABikeIsChosenThenLocked) {
    Input& input = engine.service<Input>();
    input.setCursorLockMode(CursorLockMode::Locked);
    engine.runFrame(0.02f);
    EXPECT_EQ(input.cursorLockMode(), CursorLockMode::None);
    EXPECT_LT(selection().chosen, 0);
    EXPECT_FALSE(engine.scene().find(PedalPark::kRoadBikeName));  // both wait switched off
    EXPECT_FALSE(engine.scene().find(PedalPark::kMountainBikeName));
    input.pressKey(KeyCode::Alpha2);  // the player picks the mountain bike
    engine.runFrame(0.02f);
    input.releaseKey(KeyCode::Alpha2);
    engine.runFrame(0.02f);
    EXPECT_EQ(bike().name(), PedalPark::kMountainBikeName);
    EXPECT_EQ(input.cursorLockMode(), CursorLockMode::Locked);
    EXPECT_FALSE(engine.scene().find(PedalPark::kRoadBikeName));
    ride(2.0);  // the default no longer applies
    EXPECT_EQ(bike().name(), PedalPark::kMountainBikeName);
}

TEST_F(PedalParkRideTest, RReloadsThePark) {
    record().Vertical = 1.0f;
    ride(3.0);
    ASSERT_GT(bike().transform().position().z, 2.0f);
    record().fullRestartBike = true;  // R
    engine.runFrame(0.02f);
    EXPECT_EQ(engine.activeSceneName(), PedalPark::kName);
    // A fresh park: nothing chosen yet, and the record's held flag does not reload it again.
    EXPECT_LT(selection().chosen, 0);
    record().fullRestartBike = true;
    record().Vertical = 1.0f;
    ride(2.0);
    EXPECT_EQ(selection().chosen, 0);
    EXPECT_LT(bike().transform().position().z, 2.0f);
}

}  // namespace
}  // namespace lanesplit
