#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/outside/PedalBikeBody.h"
#include "platform/outside/PedalBikeInput.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "shell/PedalManager.h"

namespace lanesplit {
namespace {

// A pedal bike whose wheel state is staged (no rigid body, so the bike's physics does nothing):
// its first wheel collider's rpm and the bike's gear and ground flag are set by each case.
class PedalManagerTest : public ::testing::Test {
protected:
    Engine engine;
    GameObject* crank = nullptr;
    GameObject* pedal = nullptr;
    WheelCollider* wheel = nullptr;
    PedalBikeBody* body = nullptr;
    PedalManager* manager = nullptr;

    void build(int gears, SpinAxis axis) {
        Scene& scene = engine.scene();
        GameObject& bike = scene.createObject("bike");
        wheel = &scene.createObject("wheel", &bike.transform()).addComponent<WheelCollider>();
        wheel->setEnabled(false);  // its rpm is staged, not stepped
        crank = &scene.createObject("crank", &bike.transform());
        pedal = &scene.createObject("pedal", &crank->transform());
        bike.addComponent<PedalBikeInput>();
        body = &bike.addComponent<PedalBikeBody>([&](PedalBikeBody& b) {
            b.wheelColliders = {wheel};
            b.gearRatios.assign(static_cast<std::size_t>(gears), 1.0f);
        });
        manager = &bike.addComponent<PedalManager>([&](PedalManager& m) {
            m.pedalRotationAxis = axis;
            m.pedalRotationOBJ = crank;
            m.pedals = {pedal};
        });
    }
    // One 0.1 s frame with the wheel at the rpm, the bike in the gear, pedalling as given.
    void frame(float rpm, int gear, bool grounded, float pedalling) {
        engine.service<Input>().setAxis("Vertical", pedalling);
        wheel->rpm = rpm;
        body->currentGear = gear;
        body->isGrounded = grounded;
        engine.runFrame(0.1f);
    }
    float crankAngle() const { return crank->transform().localEulerAngles().x; }
};

TEST_F(PedalManagerTest, CrankTurnsWithTheWheelOverTheCurrentGearsRatioAndPedalsCounterTurn) {
    build(5, SpinAxis::X);
    engine.runFrame(0.1f);
    EXPECT_FLOAT_EQ(manager->ogRatioInFirst, 2.0f);
    EXPECT_FLOAT_EQ(manager->gearRatioDifference, -2.0f);  // (2 - 10) / 4: the ratio climbs
    struct Case {
        int gear;
        float ratio;  // 2 in the lowest gear to 10 in the highest, evenly
    };
    const Case cases[] = {{0, 2.0f}, {1, 4.0f}, {2, 6.0f}, {3, 8.0f}, {4, 10.0f}};
    for (const Case& c : cases) {
        crank->transform().setLocalRotation(Quaternion::identity());
        pedal->transform().setLocalRotation(Quaternion::identity());
        frame(60.0f, c.gear, true, 1.0f);  // 60 rpm = 360 degrees a second at the wheel
        EXPECT_FLOAT_EQ(manager->gearRatioInFirstGear, c.ratio) << c.gear;
        const float degrees = 36.0f / c.ratio;  // over 0.1 s
        EXPECT_NEAR(crankAngle(), degrees, 1e-3f) << c.gear;
        EXPECT_NEAR(manager->rotationSpeed.x, degrees, 1e-4f);
        // The pedal's own turn undoes the crank's: it keeps its world attitude.
        EXPECT_NEAR(Quaternion::angle(pedal->transform().rotation(), Quaternion::identity()), 0.0f, 1e-2f);
    }
}

TEST_F(PedalManagerTest, NothingTurnsInTheAirOrWithoutPedallingForward) {
    build(3, SpinAxis::X);
    struct Case {
        bool grounded;
        float pedalling;
    };
    for (const Case c : {Case{false, 1.0f}, Case{true, 0.0f}, Case{true, -1.0f}}) {
        frame(120.0f, 0, c.grounded, c.pedalling);
        EXPECT_NEAR(Quaternion::angle(crank->transform().localRotation(), Quaternion::identity()), 0.0f, 1e-4f);
    }
}

TEST_F(PedalManagerTest, PedalsCounterTurnAboutTheChosenAxisWhileTheCrankKeepsToX) {
    build(3, SpinAxis::Z);
    frame(60.0f, 0, true, 1.0f);
    EXPECT_NEAR(crankAngle(), 18.0f, 1e-3f);
    EXPECT_NEAR(manager->rotationSpeed.z, 18.0f, 1e-4f);
    EXPECT_FLOAT_EQ(manager->rotationSpeed.x, 0.0f);
    const Vector3 pedalLocal = pedal->transform().localEulerAngles();
    EXPECT_NEAR(pedalLocal.z, 342.0f, 1e-2f);  // -18 degrees about its forward axis
}

TEST_F(PedalManagerTest, ABikeWithOneGearHasNoRatioStep) {
    build(1, SpinAxis::X);
    frame(60.0f, 0, true, 1.0f);
    EXPECT_FLOAT_EQ(manager->gearRatioDifference, 0.0f);  // no division by zero
    EXPECT_FLOAT_EQ(manager->gearRatioInFirstGear, 2.0f);
    EXPECT_NEAR(crankAngle(), 18.0f, 1e-3f);
}

}  // namespace
}  // namespace lanesplit
