#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "PhysicsScene.h"

namespace lanesplit::test {
namespace {

constexpr float kPi = 3.14159265f;

class CarOnFlatGround : public ::testing::Test {
protected:
    CarOnFlatGround() {
        world.ground();
        car = TestCar::build(world.scene(), Vector3(0.0f, 0.5f, 0.0f));
        world.seconds(2.0f);  // settle on the springs
    }
    PhysicsScene world;
    TestCar car;
};

TEST_F(CarOnFlatGround, SettlesOnItsSuspension) {
    const float sprung = 1200.0f * 9.81f / 4.0f;
    for (WheelCollider* wheel : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(wheel->getGroundHit(hit));
        EXPECT_NEAR(hit.force, sprung, sprung * 0.02f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    }
    EXPECT_LT(car.speed(), 1e-3f);
}

// Driven wheels (rear or all): the car speeds up, and when it rolls freely every wheel turns at
// ground speed / (2 pi r) revolutions per second.
TEST_F(CarOnFlatGround, AcceleratesAndItsWheelsTurnWithTheGround) {
    for (bool allWheels : {false, true}) {
        SCOPED_TRACE(allWheels ? "all-wheel drive" : "rear-wheel drive");
        car.drive(allWheels ? 150.0f : 300.0f, allWheels);
        world.seconds(4.0f);
        const float driven = car.forwardSpeed();
        EXPECT_GT(driven, 3.0f);
        car.drive(0.0f, allWheels);
        world.seconds(0.5f);
        const float speed = car.forwardSpeed();
        for (WheelCollider* wheel : car.wheels) {
            const float expected = speed / (2.0f * kPi * TestCar::kRadius) * 60.0f;
            EXPECT_NEAR(wheel->rpm, expected, expected * 0.05f);
        }
        car.brake(2000.0f);
        world.seconds(5.0f);
        car.brake(0.0f);
    }
}

TEST_F(CarOnFlatGround, BrakesToAStopAndStaysStill) {
    car.drive(600.0f, false);
    world.seconds(4.0f);
    ASSERT_GT(car.forwardSpeed(), 6.0f);
    car.brake(1500.0f);
    int stepsToStop = 0;
    while (car.speed() > 0.01f && stepsToStop < 500) {
        world.steps(1);
        ++stepsToStop;
    }
    EXPECT_LT(stepsToStop, 250);  // within 5 s
    // The body rocks back on its springs once; after that nothing moves.
    const Vector3 stopped = car.root->transform().position();
    world.seconds(1.0f);
    const Vector3 settled = car.root->transform().position();
    EXPECT_LT(Vector3::distance(settled, stopped), 0.05f);
    float fastest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        world.steps(1);
        fastest = std::max(fastest, car.speed());
    }
    EXPECT_LT(Vector3::distance(car.root->transform().position(), settled), 0.002f);
    EXPECT_LT(fastest, 0.002f);
    for (WheelCollider* wheel : car.wheels) EXPECT_EQ(wheel->rpm, 0.0f);
}

// In the air a wheel reports no hit at all, hangs at full travel and spins with its torques alone.
// A symmetric car at a constant throttle runs straight: the wheels of a body are solved together,
// so none sees the others' pushes first, and the loads stay equal left and right.
TEST_F(CarOnFlatGround, RunsStraightAtAConstantThrottleWithEqualLoadsLeftAndRight) {
    for (bool allWheels : {false, true}) {
        SCOPED_TRACE(allWheels ? "all-wheel drive" : "rear-wheel drive");
        PhysicsScene scene;
        scene.ground();
        TestCar straight = TestCar::build(scene.scene(), Vector3(0.0f, 0.5f, 0.0f));
        scene.seconds(1.0f);
        straight.drive(allWheels ? 100.0f : 200.0f, allWheels);
        scene.seconds(2.0f);  // under way
        const auto heading = [&] {
            const Vector3 f = straight.root->transform().forward();
            return std::atan2(f.x, f.z) * 180.0f / kPi;
        };
        const float start = heading();
        scene.seconds(20.0f);
        const float turned = std::fabs(heading() - start);
        EXPECT_LT(turned / 20.0f, 0.002f) << "degrees per second";
        EXPECT_GT(straight.forwardSpeed(), 10.0f);
        EXPECT_LT(std::fabs(straight.root->transform().position().x), 0.01f);  // m off the line
        for (int axle : {0, 2}) {
            WheelHit left, right;
            ASSERT_TRUE(straight.wheels[axle]->getGroundHit(left));
            ASSERT_TRUE(straight.wheels[axle + 1]->getGroundHit(right));
            EXPECT_NEAR(left.force, right.force, 0.001f * left.force);
        }
    }
}

TEST_F(CarOnFlatGround, WheelInTheAirReportsNoHitAndHangs) {
    WheelCollider& wheel = *car.wheels[3];
    car.root->transform().setPosition(Vector3(0.0f, 5.0f, 0.0f));
    car.body->setUseGravity(false);
    wheel.rpm = 100.0f;
    world.steps(2);
    WheelHit hit;
    EXPECT_FALSE(wheel.getGroundHit(hit));
    EXPECT_FALSE(wheel.isGrounded);
    EXPECT_EQ(hit.normal, Vector3::zero());
    EXPECT_EQ(hit.collider.get(), nullptr);
    Vector3 position;
    Quaternion rotation;
    wheel.getWorldPose(position, rotation);
    const Vector3 hangs = wheel.transform().position() - wheel.transform().up() * wheel.suspensionDistance;
    EXPECT_LT(Vector3::distance(position, hangs), 1e-4f);
    EXPECT_GT(wheel.rpm, 90.0f);  // only the small spin damping acts
    wheel.brakeTorque = 500.0f;
    world.steps(2);
    EXPECT_EQ(wheel.rpm, 0.0f);
}

// A wheel's ray starts where the wheel is at the step: raising its centre, its object or the car
// between steps unloads the spring by the rise at once (a ray from the last step's place would
// still carry the car's weight).
TEST(WheelRaisedByHand, RaysFromItsNewPlaceAtTheNextStep) {
    constexpr float kRise = 0.05f;  // m
    const float sprung = 1200.0f * 9.81f / 4.0f;
    const struct {
        const char* name;
        void (*raise)(TestCar& car, WheelCollider& wheel);
    } cases[] = {
        {"centre", [](TestCar&, WheelCollider& w) { w.center.y += kRise; }},
        {"wheel object",
         [](TestCar&, WheelCollider& w) {
             w.transform().setLocalPosition(w.transform().localPosition() + Vector3(0.0f, kRise, 0.0f));
         }},
        {"car", [](TestCar& c, WheelCollider&) { c.root->transform().translate(Vector3(0.0f, kRise, 0.0f)); }},
    };
    for (const auto& raise : cases) {
        SCOPED_TRACE(raise.name);
        PhysicsScene fresh;
        fresh.ground();
        TestCar standing = TestCar::build(fresh.scene(), Vector3(0.0f, 0.5f, 0.0f));
        fresh.seconds(2.0f);
        WheelCollider& wheel = *standing.wheels[0];
        ASSERT_NEAR(wheel.groundHit.force, sprung, sprung * 0.02f);
        raise.raise(standing, wheel);
        fresh.steps(1);
        EXPECT_LT(wheel.groundHit.force, sprung - 0.5f * wheel.suspensionSpring.spring * kRise);
    }
}

// A NaN handed to a wheel never reaches the bodies: an input reads 0, a setting stops the wheel,
// each with one logged error; the world goes on.
TEST_F(CarOnFlatGround, WheelRefusesNonFiniteValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    car.wheels[2]->motorTorque = nan;
    world.seconds(1.0f);
    EXPECT_EQ(world.engine.log().count(LogLevel::Error), 1);
    EXPECT_TRUE(world.engine.log().contains("WheelCollider on \"WheelRL\": refused a torque"));
    EXPECT_EQ(car.wheels[2]->motorTorque, 0.0f);
    EXPECT_LT(car.speed(), 0.01f);

    car.wheels[3]->suspensionSpring.spring = nan;
    world.steps(5);
    EXPECT_EQ(world.engine.log().count(LogLevel::Error), 2);
    EXPECT_TRUE(world.engine.log().contains("WheelCollider on \"WheelRR\": refused a setting"));
    EXPECT_FALSE(car.wheels[3]->isGrounded);
    EXPECT_TRUE(car.root->transform().position().isFinite());
    car.wheels[3]->suspensionSpring.spring = 35000.0f;
    car.drive(300.0f, false);
    world.seconds(2.0f);
    EXPECT_TRUE(car.wheels[3]->isGrounded);
    EXPECT_GT(car.forwardSpeed(), 1.0f);
}

TEST_F(CarOnFlatGround, PositiveSteerTurnsTowardPlusX) {
    car.drive(300.0f, false);
    world.seconds(2.0f);
    car.drive(100.0f, false);
    car.steer(15.0f);
    world.seconds(2.0f);
    const Vector3 heading = car.root->transform().forward();
    EXPECT_GT(heading.x, 0.2f);
    EXPECT_GT(car.root->transform().position().x, 0.5f);
}

TEST_F(CarOnFlatGround, CoastsToAStopSlowly) {
    car.body->setVelocity(Vector3(0.0f, 0.0f, 5.0f));
    for (WheelCollider* wheel : car.wheels) wheel->rpm = 5.0f / (2.0f * kPi * TestCar::kRadius) * 60.0f;
    world.seconds(5.0f);
    EXPECT_GT(car.forwardSpeed(), 4.0f);
    world.seconds(115.0f);
    EXPECT_LT(car.speed(), 0.01f);
    EXPECT_GT(car.root->transform().position().z, 60.0f);
}

// Rolling resistance slows a coasting car by its coefficient times g more than the spin damping
// alone does, and then holds it still.
TEST(CarRollingResistance, SlowsACoastingCarAndStopsIt) {
    constexpr float kCoefficient = 0.02f;  // x load x radius
    float drop[2] = {0.0f, 0.0f};          // m/s lost in 5 s without and with it
    for (int with = 0; with < 2; ++with) {
        SCOPED_TRACE(with);
        PhysicsScene world;
        world.ground();
        TestCar car = TestCar::build(world.scene(), Vector3(0.0f, 0.5f, 0.0f));
        for (WheelCollider* wheel : car.wheels) wheel->rollingResistance = with ? kCoefficient : 0.0f;
        world.seconds(2.0f);
        car.body->setVelocity(Vector3(0.0f, 0.0f, 5.0f));
        for (WheelCollider* wheel : car.wheels) wheel->rpm = 5.0f / (2.0f * kPi * TestCar::kRadius) * 60.0f;
        world.steps(1);
        const float start = car.forwardSpeed();
        world.seconds(5.0f);
        drop[with] = start - car.forwardSpeed();
        if (with) {
            world.seconds(30.0f);
            EXPECT_LT(car.speed(), 0.01f);
            const Vector3 stopped = car.root->transform().position();
            world.seconds(5.0f);
            EXPECT_LT(Vector3::distance(car.root->transform().position(), stopped), 0.005f);
        } else {
            EXPECT_GT(car.forwardSpeed(), 4.0f);
        }
    }
    EXPECT_NEAR(drop[1] - drop[0], kCoefficient * 9.81f * 5.0f, 0.25f * kCoefficient * 9.81f * 5.0f);
}

// Wheels left spinning fast under a car at rest: put down by hand (a teleport) they take up the
// ground's speed and the car stays put; left alone their spin drives it off.
TEST_F(CarOnFlatGround, TeleportedCarsWheelsFollowTheGround) {
    for (bool teleport : {true, false}) {
        SCOPED_TRACE(teleport ? "moved by hand" : "left alone");
        PhysicsScene local;
        local.ground();
        TestCar fresh = TestCar::build(local.scene(), Vector3(0.0f, 0.5f, 0.0f));
        local.seconds(2.0f);
        for (WheelCollider* wheel : fresh.wheels) wheel->rpm = 2000.0f;
        if (teleport) {
            Transform& root = fresh.root->transform();
            root.setPosition(root.position() + Vector3(3.0f, 0.02f, 0.0f));
        }
        local.steps(1);
        if (teleport) {
            for (WheelCollider* wheel : fresh.wheels) EXPECT_LT(std::fabs(wheel->rpm), 5.0f);
        }
        local.seconds(1.0f);
        if (teleport) EXPECT_LT(fresh.speed(), 0.05f);
        else EXPECT_GT(fresh.forwardSpeed(), 0.2f);
    }
}

// A car put down with its wheel centres below the ground still finds it: the springs push it out
// to the height a car set down normally settles at.
TEST(CarSunkInTheGround, ComesBackOnItsWheels) {
    PhysicsScene reference;
    reference.ground();
    TestCar normal = TestCar::build(reference.scene(), Vector3(0.0f, 0.5f, 0.0f));
    reference.seconds(3.0f);
    PhysicsScene world;
    world.ground();
    TestCar sunk = TestCar::build(world.scene(), Vector3(0.0f, -0.15f, 0.0f));
    world.seconds(3.0f);
    for (WheelCollider* wheel : sunk.wheels) EXPECT_TRUE(wheel->isGrounded);
    EXPECT_NEAR(sunk.root->transform().position().y, normal.root->transform().position().y, 0.02f);
    EXPECT_LT(sunk.speed(), 0.01f);
}

// A wheel spun up in the air lands turning with the ground instead of throwing the car forward.
TEST(CarLanding, SpinningWheelsLandTurningWithTheGround) {
    PhysicsScene world;
    world.ground();
    TestCar car = TestCar::build(world.scene(), Vector3(0.0f, 1.5f, 0.0f));
    for (WheelCollider* wheel : car.wheels) wheel->rpm = 3000.0f;
    world.seconds(2.0f);
    for (WheelCollider* wheel : car.wheels) EXPECT_TRUE(wheel->isGrounded);
    EXPECT_LT(car.speed(), 0.3f);
}

// Brakes hold a car on a 10 degree slope; without them it rolls away.
TEST(CarOnSlope, HoldsStillWithBrakesOnly) {
    struct Case {
        float brake;
        bool holds;
    };
    for (const Case& c : {Case{1000.0f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.brake);
        PhysicsScene world;
        world.ground(10.0f);
        const Quaternion slope = Quaternion::euler(10.0f, 0.0f, 0.0f);
        TestCar car = TestCar::build(world.scene(), slope * Vector3(0.0f, 0.45f, 0.0f), slope);
        car.brake(c.brake);
        world.seconds(3.0f);
        const Vector3 start = car.root->transform().position();
        world.seconds(10.0f);
        const float moved = Vector3::distance(car.root->transform().position(), start);
        if (c.holds) {
            EXPECT_LT(moved, 0.01f);
            EXPECT_LT(car.speed(), 0.005f);
        } else {
            EXPECT_GT(moved, 5.0f);
        }
    }
}

class TwoWheeler : public ::testing::Test {
protected:
    TwoWheeler() {
        world.ground();
        bike = TestTwoWheeler::build(world.scene(), Vector3(0.0f, 0.4f, 0.0f));
        world.seconds(1.0f);
    }
    // A sideways blow high on the body, as a car hitting it would give.
    void push(float impulse) {
        const Vector3 top = bike.root->transform().transformPoint(Vector3(0.0f, 0.7f, 0.0f));
        bike.body->addForceAtPosition(Vector3(impulse, 0.0f, 0.0f), top, ForceMode::Impulse);
    }
    PhysicsScene world;
    TestTwoWheeler bike;
};

TEST_F(TwoWheeler, StandsStillOnBothWheels) {
    EXPECT_TRUE(bike.front->isGrounded);
    EXPECT_TRUE(bike.rear->isGrounded);
    EXPECT_LT(bike.tilt(), 1.0f);
    EXPECT_LT(bike.body->velocity().magnitude(), 1e-3f);
}

// 60 km/h straight ahead for 30 s, knocked sideways once on the way: it rights itself and keeps
// its line and speed.
TEST_F(TwoWheeler, RidesStraightAtSixtyForThirtySeconds) {
    const float target = 60.0f / 3.6f;
    bike.body->setVelocity(Vector3(0.0f, 0.0f, target));
    bike.front->rpm = bike.rear->rpm = target / (2.0f * kPi * TestTwoWheeler::kRadius) * 60.0f;
    float worstTilt = 0.0f;
    for (int step = 0; step < 1500; ++step) {
        if (step == 50) push(20.0f);
        const float speed = Vector3::dot(bike.body->velocity(), bike.root->transform().forward());
        bike.rear->motorTorque = std::clamp(200.0f * (target - speed), -300.0f, 300.0f);
        world.steps(1);
        worstTilt = std::max(worstTilt, bike.tilt());
        ASSERT_TRUE(bike.front->isGrounded && bike.rear->isGrounded) << "step " << step;
    }
    EXPECT_LT(worstTilt, 30.0f);
    EXPECT_LT(bike.tilt(), 1.0f);
    const Vector3 position = bike.root->transform().position();
    EXPECT_GT(position.z, 480.0f);
    EXPECT_LT(std::fabs(position.x), 2.0f);
    EXPECT_NEAR(bike.body->velocity().magnitude() * 3.6f, 60.0f, 1.0f);
}

// Steered at 40 km/h it leans into the turn by atan(lateral acceleration / g), as a real bike does
// with the suspension pushing along the contact normal.
TEST_F(TwoWheeler, LeansIntoATurnAsARealBikeDoes) {
    const float target = 40.0f / 3.6f;
    for (float steer : {1.0f, 2.0f, 4.0f}) {
        SCOPED_TRACE(steer);
        PhysicsScene local;
        local.ground();
        TestTwoWheeler fresh = TestTwoWheeler::build(local.scene(), Vector3(0.0f, 0.4f, 0.0f));
        local.seconds(1.0f);
        fresh.body->setVelocity(Vector3(0.0f, 0.0f, target));
        fresh.front->rpm = fresh.rear->rpm = target / (2.0f * kPi * TestTwoWheeler::kRadius) * 60.0f;
        fresh.front->steerAngle = steer;
        for (int step = 0; step < 300; ++step) {
            const float speed = Vector3::dot(fresh.body->velocity(), fresh.root->transform().forward());
            fresh.rear->motorTorque = std::clamp(200.0f * (target - speed), -300.0f, 300.0f);
            local.steps(1);
        }
        Transform& t = fresh.root->transform();
        const float yawRate = fresh.body->angularVelocity().y;
        EXPECT_GT(yawRate, 0.05f);  // turning toward +x
        const float lateral = Vector3::dot(fresh.body->velocity(), t.forward()) * yawRate;
        const Vector3 outward = Vector3::cross(Vector3::up(), t.forward()).normalized();  // toward +x side
        const float lean = std::asin(Vector3::dot(t.up(), outward)) * 180.0f / kPi;
        EXPECT_NEAR(lean, std::atan(lateral / 9.81f) * 180.0f / kPi, 2.0f);
    }
}

// At rest a light blow only rocks it; a hard one knocks it past 60 degrees.
TEST_F(TwoWheeler, FallsOverOnlyWhenPushedHardAtRest) {
    struct Case {
        float impulse;  // N s
        bool fallsOver;
    };
    for (const Case& c : {Case{20.0f, false}, Case{300.0f, true}}) {
        SCOPED_TRACE(c.impulse);
        PhysicsScene local;
        local.ground();
        TestTwoWheeler fresh = TestTwoWheeler::build(local.scene(), Vector3(0.0f, 0.4f, 0.0f));
        local.seconds(1.0f);
        const Vector3 top = fresh.root->transform().transformPoint(Vector3(0.0f, 0.7f, 0.0f));
        fresh.body->addForceAtPosition(Vector3(c.impulse, 0.0f, 0.0f), top, ForceMode::Impulse);
        float worstTilt = 0.0f;
        for (int step = 0; step < 150; ++step) {
            local.steps(1);
            worstTilt = std::max(worstTilt, fresh.tilt());
        }
        if (c.fallsOver) {
            EXPECT_GT(worstTilt, 60.0f);
        } else {
            EXPECT_LT(worstTilt, 45.0f);
            EXPECT_LT(fresh.tilt(), 5.0f);
        }
    }
}

// The two-piece curve: a cubic up to the extremum, an eased step to the asymptote, flat after.
TEST(WheelFrictionCurve, FollowsItsTwoPieces) {
    const WheelFrictionCurve curve{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    struct Case {
        float slip;
        float grip;
    };
    const Case cases[] = {
        {0.0f, 0.0f},     // no slip, no grip
        {0.2f, 0.625f},   // half way up: a = 0.5 gives -a^3 + a^2 + a = 0.625
        {-0.2f, 0.625f},  // either sign
        {0.4f, 1.0f},     // the extremum
        {0.6f, 0.75f},    // half way down: 1 + (0.5 - 1) * 0.5
        {0.8f, 0.5f},     // the asymptote
        {5.0f, 0.5f},     // and beyond
    };
    for (const Case& c : cases) EXPECT_NEAR(curve.evaluate(c.slip), c.grip, 1e-5f) << c.slip;
}

// A copied car keeps its wheels' settings and drives like the original.
TEST(WheelColliderCopy, CopiedCarDrivesLikeTheOriginal) {
    PhysicsScene world;
    world.ground();
    TestCar original = TestCar::build(world.scene(), Vector3(0.0f, 0.5f, 0.0f));
    for (WheelCollider* wheel : original.wheels) wheel->suspensionSpring.spring = 40000.0f;
    GameObject& copy = world.scene().instantiate(*original.root, Vector3(10.0f, 0.5f, 0.0f), Quaternion::identity());
    std::vector<WheelCollider*> copiedWheels = copy.getComponentsInChildren<WheelCollider>();
    ASSERT_EQ(copiedWheels.size(), 4u);
    EXPECT_EQ(copiedWheels[0]->suspensionSpring.spring, 40000.0f);
    EXPECT_EQ(copiedWheels[0]->radius, TestCar::kRadius);
    world.seconds(1.0f);
    for (int i = 2; i < 4; ++i) {
        original.wheels[i]->motorTorque = 300.0f;
        copiedWheels[i]->motorTorque = 300.0f;
    }
    world.seconds(3.0f);
    Rigidbody* copiedBody = copy.getComponent<Rigidbody>();
    ASSERT_NE(copiedBody, nullptr);
    EXPECT_NEAR(copiedBody->velocity().z, original.body->velocity().z, 1e-3f);
    EXPECT_GT(copiedBody->velocity().z, 3.0f);
}

}  // namespace
}  // namespace lanesplit::test
