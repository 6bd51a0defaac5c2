#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/NitrousTank.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

// A drive whose own physics is off, on a body floating free of gravity, so only the boost moves it.
class NitrousTankTest : public ::testing::Test {
protected:
    Engine engine;
    MotorbikeDrive* drive = nullptr;
    Rigidbody* body = nullptr;
    NitrousTank* tank = nullptr;
    void SetUp() override {
        GameObject& bike = engine.scene().createObject("bike");
        body = &bike.addComponent<Rigidbody>([](Rigidbody& b) {
            b.setMass(200.0f);
            b.setUseGravity(false);
        });
        drive = &bike.addComponent<MotorbikeDrive>();
        drive->setEnabled(false);
        tank = &bike.addComponent<NitrousTank>([&](NitrousTank& t) {
            t.drive = drive;
            t.numberOfTanks = 2;
            t.timeToEmptyTank = 1.0f;
            t.ogTimeToEmptyTanks = 1.0f;
            t.boostAcceleration = 3.0f;
        });
    }
    void ride(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 50.0)); ++i) engine.runFrame(0.02f);
    }
};

TEST_F(NitrousTankTest, BoostsWhileTheNitroIsOnAndTakesTheNextTankWhenOneRunsDry) {
    ride(0.5);
    EXPECT_EQ(body->velocity(), Vector3::zero());  // no nitro, no push
    drive->shift = true;                           // a gear change of the drive's own gearbox
    ride(0.5);
    EXPECT_EQ(body->velocity(), Vector3::zero());
    EXPECT_FLOAT_EQ(tank->usedSeconds, 0.0f);
    drive->shift = false;
    drive->shiftCommand = true;  // the rider's nitro
    ride(0.5);
    EXPECT_NEAR(tank->timeToEmptyTank, 0.5f, 0.001f);
    EXPECT_GT(body->velocity().z, 1.3f);  // m/s: about 3 m/s^2 for the time boosted
    EXPECT_TRUE(tank->boosting);
    ride(0.6);
    EXPECT_EQ(tank->numberOfTanks, 1);  // the first ran dry: a full one
    EXPECT_GT(tank->timeToEmptyTank, 0.8f);
    ride(1.0);
    EXPECT_EQ(tank->numberOfTanks, 0);  // both used up: no more boost
    EXPECT_FLOAT_EQ(tank->timeToEmptyTank, 0.0f);
    EXPECT_NEAR(tank->usedSeconds, 2.0f, 1e-4f);
    const float top = body->velocity().z;
    EXPECT_NEAR(top, 6.0f, 0.1f);  // 2 s of 3 m/s^2
    ride(0.5);
    EXPECT_FALSE(tank->boosting);
    EXPECT_FLOAT_EQ(body->velocity().z, top);
}

}  // namespace
}  // namespace lanesplit
