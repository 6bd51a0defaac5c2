#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsScene.h"
#include "platform/physics/LeanController.h"

namespace lanesplit::test {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegrees = 180.0f / kPi;

// A 200 kg two-wheeler with its centre of mass 0.5 m above the road, as a bike with its rider has
// it, and the angular drag the bike's own step gives it: without help it falls over like a real
// one; the lean controller keeps it up.
struct HighBike {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;
    LeanController* balance = nullptr;

    static constexpr float kRadius = 0.32f;

    static HighBike build(Scene& scene, Vector3 position, bool balanced) {
        CarTuning tuning;
        tuning.name = "Bike";
        tuning.mass = 200.0f;
        tuning.angularDrag = 8.0f;                         // 1/s: what the bike's own step gives its body at speed
        tuning.centerOfMass = Vector3(0.0f, 0.13f, 0.0f);  // the root rides about 0.37 m up
        tuning.colliders = {{"", {}, {0.0f, 0.45f, 0.0f}, {0.3f, 0.5f, 1.2f}, 0.6f, false, ""}};
        const WheelTuning wheel{kRadius,
                                0.2f,
                                {20000.0f, 2000.0f, 0.5f},
                                15.0f,
                                0.25f,
                                {0.1f, 1.3f, 0.6f, 1.1f, 1.0f},
                                {0.12f, 1.2f, 0.6f, 0.9f, 1.0f}};
        tuning.wheels = {{"coll_front_wheel", {0.0f, 0.0f, 0.95f}, true, wheel},
                         {"coll_rear_wheel", {0.0f, 0.0f, -0.95f}, false, wheel}};
        const CarRig rig = CarRig::build(scene, tuning, position);
        HighBike bike{rig.root, rig.body, rig.wheels[0], rig.wheels[1], nullptr};
        bike.body->setInertiaTensor({35.0f, 30.0f, 14.0f});  // kg m^2: bike and rider, not the box alone
        if (balanced) {
            bike.balance = &rig.root->addComponent<LeanController>([&](LeanController& c) {
                c.frontWheel = bike.front;
                c.rearWheel = bike.rear;
                c.leanStiffness = 60.0f;       // N m per degree
                c.leanDamping = 8.0f;          // N m per degree/s
                c.maxTorque = 2000.0f;         // N m
                c.releaseLean = 50.0f;         // degrees
                c.releasePitch = 20.0f;        // degrees
                c.lateralSmoothing = 0.1f;     // s
                c.slideDeadband = 8.0f;        // degrees
                c.slideStiffness = 150.0f;     // N m per degree
                c.wheeliePitch = 18.0f;        // degrees
                c.wheelieDamping = 200.0f;     // N m per degree/s
                c.maxWheelieTorque = 3000.0f;  // N m
            });
        }
        return bike;
    }

    // Lean to the right, degrees.
    float lean() const {
        Vector3 heading = root->transform().forward();
        heading.y = 0.0f;
        const Vector3 right = Vector3::cross(Vector3::up(), heading.normalized());
        const Vector3 up = root->transform().up();
        return std::atan2(Vector3::dot(up, right), up.y) * kDegrees;
    }
    void roll(float impulse) {  // N s, sideways high on the body
        const Vector3 top = root->transform().transformPoint(Vector3(0.0f, 0.7f, 0.0f));
        body->addForceAtPosition(Vector3(impulse, 0.0f, 0.0f), top, ForceMode::Impulse);
    }
    void rollAt(float kmh) {
        const float speed = kmh / 3.6f;
        body->setVelocity(Vector3(0.0f, 0.0f, speed));
        front->rpm = rear->rpm = speed / (2.0f * kPi * kRadius) * 60.0f;
    }
};

// Riding straight at 40 km/h and knocked sideways: with the controller it stays up on both wheels,
// without it it falls over.
TEST(LeanController, HoldsAHighBikeUpThatFallsWithout) {
    for (bool balanced : {true, false}) {
        SCOPED_TRACE(balanced ? "balanced" : "without");
        PhysicsScene world;
        world.ground();
        HighBike bike = HighBike::build(world.scene(), Vector3(0.0f, 0.4f, 0.0f), balanced);
        world.seconds(1.0f);
        bike.rollAt(40.0f);
        world.steps(10);
        bike.roll(15.0f);
        float worst = 0.0f;
        for (int step = 0; step < 500; ++step) {
            world.steps(1);
            worst = std::max(worst, std::fabs(bike.lean()));
        }
        if (balanced) {
            EXPECT_LT(worst, 30.0f);
            EXPECT_TRUE(bike.front->isGrounded && bike.rear->isGrounded);
            EXPECT_TRUE(bike.balance->holding);
        } else {
            EXPECT_GT(worst, 60.0f);
        }
    }
}

// Steered at speed it leans into the turn by atan(lateral acceleration / g) and stays on both
// wheels, for small and large steer angles.
TEST(LeanController, LeansIntoASteadyTurnAsTheTurnCallsFor) {
    for (float steer : {1.0f, 3.0f, -6.0f}) {
        SCOPED_TRACE(steer);
        PhysicsScene world;
        world.ground();
        HighBike bike = HighBike::build(world.scene(), Vector3(0.0f, 0.4f, 0.0f), true);
        world.seconds(1.0f);
        const float target = 50.0f / 3.6f;
        bike.rollAt(50.0f);
        bike.front->steerAngle = steer;
        for (int step = 0; step < 300; ++step) {
            const float speed = Vector3::dot(bike.body->velocity(), bike.root->transform().forward());
            bike.rear->motorTorque = std::clamp(300.0f * (target - speed), -400.0f, 400.0f);
            world.steps(1);
            ASSERT_TRUE(bike.front->isGrounded && bike.rear->isGrounded) << "step " << step;
        }
        const float yawRate = bike.body->angularVelocity().y;
        const float lateral = Vector3::dot(bike.body->velocity(), bike.root->transform().forward()) * yawRate;
        EXPECT_GT(std::fabs(lateral), 0.5f);
        EXPECT_NEAR(bike.lean(), std::atan(lateral / 9.81f) * kDegrees, 2.0f);
    }
}

// Past the release lean, or with a wheel off the ground, it lets go.
TEST(LeanController, LetsGoBeyondTheReleaseLeanAndInTheAir) {
    {
        PhysicsScene world;
        world.ground();
        HighBike bike = HighBike::build(world.scene(), Vector3(0.0f, 0.4f, 0.0f), true);
        world.seconds(1.0f);
        Transform& root = bike.root->transform();
        root.setRotation(Quaternion::euler(0.0f, 0.0f, -55.0f));  // leaning 55 degrees right
        world.steps(1);
        EXPECT_FALSE(bike.balance->holding);
        world.seconds(2.0f);
        EXPECT_GT(std::fabs(bike.lean()), 70.0f);  // it fell the rest of the way
    }
    {
        PhysicsScene world;
        world.ground();
        HighBike bike = HighBike::build(world.scene(), Vector3(0.0f, 3.0f, 0.0f), true);
        world.steps(5);
        EXPECT_FALSE(bike.front->isGrounded);
        EXPECT_FALSE(bike.balance->holding);
    }
}

// On the rear wheel with the nose 25 degrees up and rising at 80 deg/s: once the drive eases below
// the most it gave in the wheelie, the controller brakes the rise; held on the drive, with the nose
// under the wheelie pitch, or without wheelie damping, it leaves the wheelie alone.
TEST(LeanController, DampsARisingWheelieOnceTheDriveEases) {
    struct Case {
        const char* name;
        float startPitch;      // degrees nose up
        float easedDrive;      // N m on the rear wheel after the first step
        float wheelieDamping;  // N m per degree/s
        bool damps;
    };
    const Case cases[] = {
        {"eased", 25.0f, 300.0f, 200.0f, true},
        {"eased without damping", 25.0f, 300.0f, 0.0f, false},
        {"held", 25.0f, 600.0f, 200.0f, false},
        {"under the wheelie pitch", 12.0f, 300.0f, 200.0f, false},
    };
    float risen[4] = {};
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        PhysicsScene world;
        world.ground();
        // Placed so the rear tyre sits on the road and the front is well clear of it.
        const float lift = 0.95f * std::sin(c.startPitch / kDegrees);
        HighBike bike = HighBike::build(world.scene(), Vector3(0.0f, 0.38f + lift, 0.0f), true);
        bike.balance->wheelieDamping = c.wheelieDamping;
        bike.root->transform().setRotation(Quaternion::euler(-c.startPitch, 0.0f, 0.0f));
        bike.body->setAngularVelocity(Vector3(-80.0f / kDegrees, 0.0f, 0.0f));  // nose rising
        bike.rear->motorTorque = 600.0f;
        world.steps(1);
        ASSERT_TRUE(bike.rear->isGrounded);
        ASSERT_FALSE(bike.front->isGrounded);
        bool damped = false;
        for (int step = 0; step < 5; ++step) {
            bike.rear->motorTorque = c.easedDrive;
            world.steps(1);
            damped = damped || bike.balance->damping;
        }
        EXPECT_EQ(damped, c.damps);
        risen[i] = std::asin(bike.root->transform().forward().y) * kDegrees - c.startPitch;
    }
    // Damped, the nose rises clearly less than with the same drive undamped.
    EXPECT_LT(risen[0], risen[1] - 2.0f);
}

}  // namespace
}  // namespace lanesplit::test
