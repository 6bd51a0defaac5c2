#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "PhysicsScene.h"
#include "platform/physics/SphereCollider.h"

namespace lanesplit::test {
namespace {

// Bad input for the refusal tests. At namespace scope these can be used by lambdas without a
// capture, which the function pointers in the case table require.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A body floating free: no gravity, nothing near it.
struct FreeBody {
    // object and body point into this world, so they are good only as long as the FreeBody lives.
    PhysicsScene world;
    GameObject* object = nullptr;
    Rigidbody* body = nullptr;
    FreeBody() {
        object = &world.box("Free", Vector3(0.0f, 10.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), 2.0f);
        body = object->getComponent<Rigidbody>();
        // Switched off before the first step, so the body has not yet gained any falling speed.
        body->setUseGravity(false);
    }
};

TEST(Rigidbody, BoxDroppedOnTheGroundComesToRest) {
    PhysicsScene world;
    world.ground();
    GameObject& box = world.box("Box", Vector3(0.0f, 3.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), 10.0f);
    world.seconds(3.0f);
    // The centre of a 1 m cube at rest is half its height above the ground.
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.01f);
    EXPECT_LT(box.getComponent<Rigidbody>()->velocity().magnitude(), 0.01f);
    EXPECT_LT(Quaternion::angle(box.transform().rotation(), Quaternion::identity()), 0.5f);
}

TEST(Rigidbody, HighDragStopsAFastBodyWithinFiveSteps) {
    FreeBody free;
    // With drag dt = 500 * 0.02 = 10, a plain factor of 1 - drag dt would be -9: the body would
    // reverse and speed up each step. Dividing by 1 + 10 can only slow it.
    free.body->setDrag(500.0f);
    free.body->setVelocity(Vector3(20.0f, 0.0f, 0.0f));
    free.world.steps(5);
    EXPECT_LT(free.body->velocity().magnitude(), 0.5f);
    // v *= 1 / (1 + drag dt) each step: 20 / 11^5.
    EXPECT_NEAR(free.body->velocity().x, 20.0f / std::pow(11.0f, 5.0f), 1e-5f);
}

TEST(Rigidbody, MovingTheCentreOfMassLeavesThePoseAndTensor) {
    FreeBody free;
    free.object->transform().setRotation(Quaternion::euler(20.0f, 30.0f, 10.0f));
    // The reference pose is read after a step, so it is compared with another pose that has been
    // through the simulation.
    free.world.steps(1);
    const Vector3 position = free.object->transform().position();
    const Quaternion rotation = free.object->transform().rotation();
    const Vector3 inertia = free.body->inertiaTensor();
    free.body->setCenterOfMass(Vector3(0.1f, -0.4f, 0.2f));
    EXPECT_EQ(free.body->centerOfMass(), Vector3(0.1f, -0.4f, 0.2f));
    EXPECT_EQ(free.body->inertiaTensor(), inertia);
    EXPECT_EQ(free.body->worldCenterOfMass(), free.object->transform().transformPoint(Vector3(0.1f, -0.4f, 0.2f)));
    // Bullet places a body by its centre of mass, so the offset must cancel out between body and
    // transform. If it were applied one way only, the object would jump by about 0.46 m, the
    // length of the offset. The body has no velocity, so any movement here is an error.
    free.world.steps(5);
    EXPECT_LT(Vector3::distance(free.object->transform().position(), position), 1e-5f);
    EXPECT_LT(Quaternion::angle(free.object->transform().rotation(), rotation), 1e-3f);
}

TEST(Rigidbody, AutomaticCentreAndInertiaComeFromTheColliders) {
    PhysicsScene world;
    GameObject& root = world.scene().createObject("Dumbbell");
    root.addComponent<Rigidbody>([](Rigidbody& b) { b.setMass(2.0f); });
    // Equal radii give equal volumes, so the 2 kg split evenly and the centre falls midway between
    // x = 1 and x = 3.
    for (float x : {1.0f, 3.0f}) {
        GameObject& end = world.scene().createObject("End", &root.transform());
        end.transform().setLocalPosition(Vector3(x, 0.0f, 0.0f));
        end.addComponent<SphereCollider>([](SphereCollider& s) { s.setRadius(0.5f); });
    }
    Rigidbody& body = *root.getComponent<Rigidbody>();
    // No step has run: the centre and tensor must already take in colliders added after the body.
    EXPECT_EQ(body.centerOfMass(), Vector3(2.0f, 0.0f, 0.0f));
    // Two 1 kg spheres 1 m either side: 2 * (0.4 * 1 * 0.25) about x; plus 2 * 1 * 1 about y and z.
    EXPECT_NEAR(body.inertiaTensor().x, 0.2f, 1e-4f);
    EXPECT_NEAR(body.inertiaTensor().y, 2.2f, 1e-4f);
    EXPECT_NEAR(body.inertiaTensor().z, 2.2f, 1e-4f);
}

// A car built under an inactive parent (a pool's holder) with its centre of mass moved, keeping the
// tensor its colliders give: switched on, it has the tensor of the same car built active and sits
// on its wheels like it.
TEST(Rigidbody, CarBuiltInactiveGetsTheTensorItsCollidersGive) {
    PhysicsScene world;
    world.ground();
    CarTuning tuning = TestCar::tuning();
    tuning.centerOfMass = Vector3(0.0f, 0.4f, 0.1f);  // m
    const CarRig active = CarRig::build(world.scene(), tuning, Vector3(0.0f, 0.5f, 0.0f));
    GameObject& holder = world.scene().createObject("Pool");
    // Must come before the build, so that the pooled car is inactive from the start.
    holder.setActive(false);
    const CarRig pooled =
        CarRig::build(world.scene(), tuning, Vector3(10.0f, 0.5f, 0.0f), Quaternion::identity(), &holder.transform());
    // Checked while the car is still inactive: its tensor is already a fixed one, with the values
    // the active car has.
    EXPECT_FALSE(pooled.body->automaticInertiaTensor());
    for (int axis = 0; axis < 3; ++axis) {
        // The tolerance is relative, because the moments of a car are large and differ between
        // axes.
        EXPECT_NEAR(pooled.body->inertiaTensor()[axis], active.body->inertiaTensor()[axis],
                    1e-4f * active.body->inertiaTensor()[axis]);
    }
    holder.setActive(true);
    EXPECT_EQ(pooled.body->centerOfMass(), *tuning.centerOfMass);
    // The cars stand 10 m apart, so they settle without touching and their height and tilt can be
    // compared directly.
    world.seconds(3.0f);
    const Transform& a = active.root->transform();
    const Transform& b = pooled.root->transform();
    EXPECT_NEAR(b.position().y, a.position().y, 0.01f);
    EXPECT_LT(Quaternion::angle(b.rotation(), a.rotation()), 0.5f);
    EXPECT_LT(pooled.body->velocity().magnitude(), 0.05f);
}

// Velocity after one step of 0.02 s for each force mode on a 2 kg body.
TEST(Rigidbody, ForceModesActAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expected;  // m/s after one step for a push of 10
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},  // newtons over the step
        {ForceMode::Acceleration, 10.0f * 0.02f},  // m/s^2 over the step
        {ForceMode::Impulse, 10.0f / 2.0f},        // newton seconds at once
        {ForceMode::VelocityChange, 10.0f},        // m/s at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // A fresh body for each mode, so no speed carries over from the previous case. The
        // expected speeds are 0.1, 0.2, 5 and 10 m/s.
        FreeBody free;
        free.body->addForce(Vector3(10.0f, 0.0f, 0.0f), c.mode);
        free.world.steps(1);
        EXPECT_NEAR(free.body->velocity().x, c.expected, 1e-5f);
        // About y the moment of inertia is 2 kg m^2, so the spin follows the same numbers.
        free.body->setInertiaTensor(Vector3(1.0f, 2.0f, 3.0f));
        // Angular drag would take part of the spin during the step and spoil the comparison with
        // the linear result.
        free.body->setAngularDrag(0.0f);
        free.body->addTorque(Vector3(0.0f, 10.0f, 0.0f), c.mode);
        free.world.steps(1);
        EXPECT_NEAR(free.body->angularVelocity().y, c.expected, 1e-4f);
    }
}

TEST(Rigidbody, ForceAtAPointAlsoTurnsTheBody) {
    FreeBody free;
    // A unit tensor makes the spin equal to the angular impulse, so the cross product can be read
    // off directly.
    free.body->setInertiaTensor(Vector3(1.0f, 1.0f, 1.0f));
    const Vector3 centre = free.body->worldCenterOfMass();
    free.body->addForceAtPosition(Vector3(0.0f, 0.0f, 1.0f), centre + Vector3(0.0f, 2.0f, 0.0f), ForceMode::Impulse);
    // No step is run: an impulse shows in the velocity at once, here 1 N s / 2 kg.
    EXPECT_NEAR(free.body->velocity().z, 0.5f, 1e-5f);
    EXPECT_NEAR(free.body->angularVelocity().x, 2.0f, 1e-5f);  // (0,2,0) x (0,0,1) = (2,0,0)
    // A point above the centre moves forward faster: 0.5 + (2,0,0) x (0,1,0).
    EXPECT_NEAR(free.body->getPointVelocity(centre + Vector3(0.0f, 1.0f, 0.0f)).z, 2.5f, 1e-4f);
}

TEST(Rigidbody, FrozenRotationAxisStaysFrozen) {
    FreeBody free;
    free.body->setConstraints(RigidbodyConstraints::FreezeRotationY);
    // The push about the frozen axis is five times the one about x, so a leak would be plain to
    // see.
    free.body->addTorque(Vector3(1.0f, 5.0f, 0.0f), ForceMode::VelocityChange);
    free.world.seconds(1.0f);
    // Compared exactly: the frozen component has to be zero, not just small. The free axis below
    // may lose some spin to drag.
    EXPECT_EQ(free.body->angularVelocity().y, 0.0f);
    EXPECT_GT(free.body->angularVelocity().x, 0.5f);
    // Turning about x keeps forward in the y-z plane, so an x component could only come from yaw.
    const Vector3 forward = free.object->transform().forward();
    EXPECT_NEAR(forward.x, 0.0f, 1e-3f);  // no yaw
}

TEST(Rigidbody, KinematicBodyFollowsItsTransformAndCanBeLetGo) {
    PhysicsScene world;
    GameObject& box = world.box("Box", Vector3(0.0f, 5.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), 1.0f);
    Rigidbody& body = *box.getComponent<Rigidbody>();
    body.setIsKinematic(true);
    for (int i = 0; i < 10; ++i) {
        // The move comes before the step, which turns the change of pose into the body's velocity.
        box.transform().translate(Vector3(0.1f, 0.0f, 0.0f), Space::World);
        world.steps(1);
    }
    EXPECT_NEAR(body.position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(body.position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(body.velocity().x, 5.0f, 1e-3f);  // 0.1 m per 0.02 s step
    body.setIsKinematic(false);
    // At 5 m/s the box would travel from x = 1 to about 6, and with no ground it keeps falling. A
    // body let go with zero velocity would stay at x = 1.
    world.seconds(1.0f);
    EXPECT_LT(box.transform().position().y, 1.0f);
    EXPECT_GT(box.transform().position().x, 3.0f);  // it kept the motion it was given
}

// A kinematic body with no collider (a seated rider's bone) riding on a simulated one follows its
// object and, let go, moves on as the body it rode on did at its place.
TEST(Rigidbody, KinematicBodyWithoutAColliderLetGoTakesTheMotionOfWhatCarriedIt) {
    PhysicsScene world;
    GameObject& cart = world.box("Cart", Vector3(0.0f, 5.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), 10.0f);
    Rigidbody& carrier = *cart.getComponent<Rigidbody>();
    carrier.setUseGravity(false);
    GameObject& rider = world.scene().createObject("Rider", &cart.transform());
    rider.transform().setLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
    Rigidbody& body = rider.addComponent<Rigidbody>([](Rigidbody& b) {
        b.setMass(1.0f);
        b.setIsKinematic(true);
    });
    world.steps(1);
    carrier.setVelocity(Vector3(5.0f, 0.0f, 0.0f));
    carrier.setAngularVelocity(Vector3(0.0f, 1.0f, 0.0f));
    world.steps(10);
    EXPECT_NEAR(body.position().x, cart.transform().transformPoint(Vector3(0.0f, 1.0f, 0.0f)).x, 1e-4f);
    EXPECT_NEAR(body.position().y, 6.0f, 1e-4f);
    body.setIsKinematic(false);
    EXPECT_NEAR(body.velocity().x, carrier.velocity().x, 1e-3f);
    EXPECT_NEAR(body.angularVelocity().y, carrier.angularVelocity().y, 1e-3f);
    const float x = body.position().x;
    world.steps(10);
    EXPECT_GT(body.position().x, x + 0.8f);  // about 5 m/s for 0.2 s
}

TEST(Rigidbody, MovedTransformTeleportsADynamicBodyKeepingItsVelocity) {
    FreeBody free;
    free.body->setVelocity(Vector3(1.0f, 0.0f, 0.0f));
    free.world.steps(1);
    free.object->transform().setPosition(Vector3(100.0f, 0.0f, 0.0f));
    free.world.steps(1);
    // The step starts from the new place and adds 1 m/s * 0.02 s. Unlike on a kinematic body, the
    // jump must not count as motion: 99.98 m in one step would be about 5000 m/s.
    EXPECT_NEAR(free.object->transform().position().x, 100.02f, 1e-4f);
    EXPECT_NEAR(free.body->velocity().x, 1.0f, 1e-6f);
}

// NaN and infinities never reach Bullet: each call is refused with an error naming the object.
TEST(Rigidbody, RefusesValuesThatAreNotFinite) {
    struct Case {
        // The word the log message must contain after "refused a", so it has to match the logged
        // text and may repeat between cases.
        const char* what;
        void (*call)(Rigidbody&);
    };
    const Case cases[] = {
        {"velocity", [](Rigidbody& b) { b.setVelocity(Vector3(kNaN, 0, 0)); }},
        {"angular velocity", [](Rigidbody& b) { b.setAngularVelocity(Vector3(0, kInf, 0)); }},
        {"force", [](Rigidbody& b) { b.addForce(Vector3(0, 0, kNaN)); }},
        {"force", [](Rigidbody& b) { b.addForceAtPosition(Vector3::up(), Vector3(kInf, 0, 0)); }},
        {"torque", [](Rigidbody& b) { b.addTorque(Vector3(kNaN, 0, 0), ForceMode::Impulse); }},
        {"mass", [](Rigidbody& b) { b.setMass(kNaN); }},
        {"mass", [](Rigidbody& b) { b.setMass(-1.0f); }},
        {"centre of mass", [](Rigidbody& b) { b.setCenterOfMass(Vector3(kNaN, 0, 0)); }},
        {"inertia tensor", [](Rigidbody& b) { b.setInertiaTensor(Vector3(1, kInf, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so a message logged by an earlier one cannot satisfy the
        // check.
        PhysicsScene world;
        world.ground();
        GameObject& box = world.box("Crate", Vector3(0.0f, 3.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), 4.0f);
        Rigidbody& body = *box.getComponent<Rigidbody>();
        // Called before the first step, so a bad value that got through would spread into the pose
        // during the two seconds below.
        c.call(body);
        EXPECT_TRUE(world.engine.log().contains("Rigidbody on \"Crate\": refused a " + std::string(c.what)));
        // Holds for every case, and for the two mass cases shows that the old value was kept. The
        // negative mass is finite but is refused as well.
        EXPECT_EQ(body.mass(), 4.0f);
        world.seconds(2.0f);
        const Vector3 p = box.transform().position();
        EXPECT_TRUE(p.isFinite());
        EXPECT_NEAR(p.y, 0.5f, 0.01f);  // the world went on as before
    }
}

TEST(Rigidbody, RefusesANonFinitePoseAndKeepsTheLastOne) {
    PhysicsScene world;
    GameObject& box = world.box("Crate", Vector3(0.0f, 3.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), 1.0f);
    world.steps(1);
    const Vector3 before = box.transform().position();
    box.transform().setPosition(Vector3(kNaN, 0.0f, 0.0f));
    // The pose is taken from the transform in this step. Once refused, the body's last good pose
    // has to replace the NaN in the transform.
    world.steps(1);
    EXPECT_TRUE(world.engine.log().contains("Rigidbody on \"Crate\": refused a pose"));
    EXPECT_TRUE(box.transform().position().isFinite());
    // The box goes on falling during that step, by less than a centimetre, so the tolerance leaves
    // room for it.
    EXPECT_LT(Vector3::distance(box.transform().position(), before), 0.05f);
}

// A pooled car is switched off and on again: out of the world while off, driving again after.
TEST(Rigidbody, DeactivatedCarLeavesTheWorldAndComesBack) {
    PhysicsScene world;
    world.ground();
    TestCar car = TestCar::build(world.scene(), Vector3(0.0f, 0.5f, 0.0f));
    world.seconds(1.0f);
    car.root->setActive(false);
    // From y = 5 a 4 m ray stops at y = 1, short of the ground, so the car is all it could hit.
    // The same reach finds the car again after it is switched on.
    EXPECT_FALSE(world.physics.raycast(Vector3(0.0f, 5.0f, 0.0f), Vector3::down(), 4.0f));
    world.seconds(1.0f);
    // Moved while off: the ray below finds the car here with no step in between.
    car.root->transform().setPosition(Vector3(20.0f, 0.5f, 0.0f));
    car.root->setActive(true);
    RaycastHit hit;
    ASSERT_TRUE(world.physics.raycast(Vector3(20.0f, 5.0f, 0.0f), Vector3::down(), hit, 4.0f));
    EXPECT_EQ(hit.rigidbody(), car.body);
    car.drive(300.0f, false);
    world.seconds(2.0f);
    // Two rear wheels at 300 N m and 0.35 m radius push with about 1700 N, which gives 1200 kg
    // some 1.4 m/s^2, or nearly 2.9 m/s after 2 s before losses.
    EXPECT_GT(car.forwardSpeed(), 2.0f);
    EXPECT_NEAR(car.root->transform().position().x, 20.0f, 0.05f);
}

// A body that asks for substeps splits every body's step while it is awake, and not once it
// sleeps: a dropped box falls g dt^2 (n + 1) / (2n) in its first step of n substeps (the velocity
// is updated before the position in each), g dt^2 in a single step.
TEST(Rigidbody, ABodyAskingForSubstepsSplitsTheStepOnlyWhileAwake) {
    constexpr int kSubsteps = 16;
    constexpr float kDt = 0.02f;
    for (const bool asleep : {false, true}) {
        SCOPED_TRACE(asleep ? "asleep" : "awake");
        PhysicsScene world;
        Rigidbody& fine =
            *world.box("Fine", Vector3(0.0f, 10.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), 1.0f).getComponent<Rigidbody>();
        fine.setUseGravity(false);
        fine.setSubsteps(kSubsteps);
        fine.setSubstepSpeed(0.0f);  // at any speed, even standing still
        GameObject& dropped = world.box("Dropped", Vector3(10.0f, 10.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), 1.0f);
        dropped.getComponent<Rigidbody>()->setUseGravity(false);
        world.steps(1);  // both in the world, at rest
        if (asleep) fine.sleep();
        ASSERT_EQ(fine.isSleeping(), asleep);
        dropped.getComponent<Rigidbody>()->setUseGravity(true);
        world.steps(1);
        const float g = world.physics.gravity().magnitude();
        const float n = asleep ? 1.0f : static_cast<float>(kSubsteps);
        EXPECT_NEAR(10.0f - dropped.transform().position().y, g * kDt * kDt * (n + 1.0f) / (2.0f * n), 1e-5f);
    }
}

// Colliders of a removed body stay in the world as static ones.
TEST(Rigidbody, CollidersOfADestroyedBodyBecomeStatic) {
    PhysicsScene world;
    GameObject& crate = world.box("Crate", Vector3(0.0f, 5.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), 1.0f);
    // There is no ground, so the crate is in free fall when its body is removed and would go on
    // falling if it were still dynamic.
    world.steps(5);
    world.scene().destroy(*crate.getComponent<Rigidbody>());
    world.steps(1);
    const float y = crate.transform().position().y;
    world.seconds(1.0f);
    // Exact equality, since a static collider must not move at all.
    EXPECT_EQ(crate.transform().position().y, y);
    EXPECT_EQ(crate.getComponent<Collider>()->attachedRigidbody(), nullptr);
    EXPECT_TRUE(world.physics.raycast(Vector3(0.0f, 10.0f, 0.0f), Vector3::down(), 10.0f));
}

// The same scene stepped twice gives bit-identical poses.
TEST(PhysicsDeterminism, SameSceneTwiceGivesIdenticalPoses) {
    // Builds, runs and destroys a whole world per call, so state left over from the first run
    // would also show up as a difference.
    auto run = [] {
        PhysicsScene world;
        world.ground();
        for (int i = 0; i < 5; ++i) {
            // Each box starts 0.1 m above the one below and shifted sideways, so the pile lands in
            // uneven contacts. With different masses, that makes the result sensitive to the order
            // of solving.
            world.box("Box", Vector3(0.1f * i, 1.0f + 1.1f * i, 0.05f * i), Vector3(1.0f, 1.0f, 1.0f), 1.0f + i);
        }
        TestCar car = TestCar::build(world.scene(), Vector3(5.0f, 0.5f, 0.0f));
        car.drive(400.0f, false);
        car.steer(10.0f);
        world.seconds(4.0f);
        std::ostringstream poses;
        // Nine significant digits tell any two different floats apart, so equal text means equal
        // values.
        poses.precision(9);
        for (const auto& object : world.scene().objects()) {
            const Vector3 p = object->transform().position();
            const Quaternion q = object->transform().rotation();
            poses << p.x << ' ' << p.y << ' ' << p.z << ' ' << q.x << ' ' << q.y << ' ' << q.z << ' ' << q.w << '\n';
        }
        return poses.str();
    };
    const std::string first = run();
    EXPECT_EQ(first, run());
}

}  // namespace
}  // namespace lanesplit::test

namespace lanesplit::test {
namespace {

// A box sliding at 5 m/s over the ground loses speed by the contact's friction, which comes from
// both colliders by the rule the later of their two rules names.
TEST(Friction, TheTwoCollidersRulesGiveTheContactsCoefficient) {
    struct Case {
        float box, ground;
        FrictionCombine boxRule, groundRule;
        float expected;  // the contact's coefficient
    };
    const Case cases[] = {
        {0.2f, 0.8f, FrictionCombine::Average, FrictionCombine::Average, 0.5f},
        {0.0f, 0.8f, FrictionCombine::Minimum, FrictionCombine::Average, 0.0f},  // a rolling tyre
        {0.2f, 0.8f, FrictionCombine::Average, FrictionCombine::Multiply, 0.16f},
        {0.2f, 0.8f, FrictionCombine::Minimum, FrictionCombine::Maximum, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        PhysicsScene world;
        PlaneCollider& ground = *world.ground().getComponent<PlaneCollider>();
        ground.setFriction(c.ground);
        ground.setFrictionCombine(c.groundRule);
        GameObject& box = world.box("Box", {0.0f, 0.25f, 0.0f}, {0.5f, 0.5f, 0.5f}, 10.0f);
        box.getComponent<BoxCollider>()->setFriction(c.box);
        box.getComponent<BoxCollider>()->setFrictionCombine(c.boxRule);
        Rigidbody& body = *box.getComponent<Rigidbody>();
        world.steps(10);
        body.setVelocity({5.0f, 0.0f, 0.0f});
        world.steps(10);  // 0.2 s
        const float expected = 5.0f - c.expected * 9.81f * 0.2f;
        EXPECT_NEAR(body.velocity().x, expected, 0.08f);
    }
}

}  // namespace
}  // namespace lanesplit::test
