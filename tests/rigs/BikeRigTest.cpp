/*
 * Builds motorbikes from a tuning and compares the finished objects with it; no frame is run, so
 * the values are read exactly as the build left them. One test follows each part and number into
 * the controller, the body and the wheels. The other builds two bikes from one tuning, before and
 * after its optional values are filled in, to show what each choice adds. Both start from
 * sportBike, which returns a fresh tuning that a test may change without affecting the other.
 */
#include <gtest/gtest.h>

#include "bike/BikeController.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LeanController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"
#include "rigs/BikeRig.h"

namespace lanesplit {
namespace {

// Most neighbouring values differ on purpose, such as the crash angles, the engine speeds and the
// part positions, so a build that copies one field into another's place fails a comparison. Keep
// them distinct when changing them.
BikeTuning sportBike() {
    BikeTuning bike;
    bike.name = "bike";
    bike.tag = "Player";
    bike.mass = 210.0f;
    bike.drag = 0.01f;
    bike.angularDrag = 0.1f;
    // The two boxes cover both placements: one without an object name goes on the bike's root, and
    // the named one gets an object of its own.
    bike.colliders = {{"", {}, {0.0f, 0.1f, 0.0f}, {0.3f, 0.4f, 1.1f}, 0.7f, false, ""},
                      {"fairing", {0.0f, 0.3f, 0.8f}, {}, {0.5f, 0.4f, 0.3f}, 0.5f, false, ""}};
    bike.frontWheelPosition = {0.0f, -0.3f, 0.72f};
    bike.rearWheelPosition = {0.0f, -0.3f, -0.68f};
    bike.frontWheel = {0.31f,
                       0.15f,
                       {30000.0f, 3000.0f, 0.4f},
                       12.0f,
                       0.3f,
                       {0.4f, 1.5f, 0.8f, 1.0f, 1.0f},
                       {0.2f, 1.2f, 0.5f, 0.9f, 1.0f}};
    // Copied only once the front wheel is complete, so the rear shares everything but the radius
    // set next. A later change to the front wheel would not reach the rear.
    bike.rearWheel = bike.frontWheel;
    bike.rearWheel.radius = 0.33f;
    bike.swingArmPosition = {0.0f, -0.25f, -0.1f};
    bike.handlebarPosition = {0.0f, 0.3f, 0.45f};
    bike.forkUpperPosition = {0.0f, -0.2f, 0.05f};
    bike.forkLowerPosition = {0.0f, -0.5f, 0.1f};
    bike.tyreColor = Color::black();
    // The angles form pairs that add up to 360 degrees, 61 with 299 and 56 with 304, so each pair
    // is one angle and its mirror image.
    bike.crashAngle01 = 61.0f;
    bike.crashAngle02 = 299.0f;
    bike.crashAngle03 = 56.0f;
    bike.crashAngle04 = 304.0f;
    bike.normalCoM = -0.9f;
    bike.CoMWhenCrahsed = -0.2f;
    bike.frontBrakePower = 90.0f;
    bike.EngineTorque = 24.0f;
    bike.airRes = 0.5f;
    bike.MaxEngineRPM = 9000.0f;
    bike.EngineRedline = 9500.0f;
    bike.MinEngineRPM = 4000.0f;
    bike.GearRatio = {20.0f, 15.0f, 11.0f};
    return bike;
}

TEST(BikeRig, WiresItsPartsAndValuesIntoTheController) {
    Engine engine;
    const BikeTuning tuning = sportBike();
    const BikeRig rig = BikeRig::build(engine.scene(), tuning, {1.0f, 0.7f, -4.0f});

    // Asserted rather than expected, because the controller is dereferenced below and a null would
    // crash the test program instead of failing this test.
    ASSERT_NE(rig.controller, nullptr);
    EXPECT_EQ(rig.root->getComponent<BikeController>(), rig.controller);
    EXPECT_EQ(rig.root->getComponent<Rigidbody>(), rig.body);
    EXPECT_EQ(rig.root->name(), "bike");
    EXPECT_EQ(rig.root->tag(), "Player");
    EXPECT_EQ(rig.root->transform().position(), Vector3(1.0f, 0.7f, -4.0f));
    // Exact float comparison is right here: the numbers are carried over from the same literals,
    // with no arithmetic in between that could round them.
    EXPECT_EQ(rig.body->mass(), 210.0f);
    EXPECT_EQ(rig.body->drag(), 0.01f);
    EXPECT_EQ(rig.body->angularDrag(), 0.1f);
    ASSERT_EQ(rig.colliders.size(), 2u);
    EXPECT_EQ(&rig.colliders[0]->gameObject(), rig.root);
    EXPECT_EQ(rig.colliders[1]->gameObject().name(), "fairing");
    EXPECT_EQ(rig.colliders[1]->friction(), 0.5f);

    const BikeController& bike = *rig.controller;
    // Pointer comparisons: the controller must refer to the very objects that the rig hands out,
    // not to others with equal values.
    EXPECT_EQ(bike.coll_frontWheel.get(), rig.frontWheel);
    EXPECT_EQ(bike.coll_rearWheel.get(), rig.rearWheel);
    EXPECT_EQ(bike.meshFrontWheel.get(), rig.frontWheelMesh);
    EXPECT_EQ(bike.meshRearWheel.get(), rig.rearWheelMesh);
    EXPECT_EQ(bike.CoM.get(), rig.centerOfMass);
    EXPECT_EQ(bike.rearPendulumn.get(), rig.swingArm);
    EXPECT_EQ(bike.steeringWheel.get(), rig.handlebar);
    EXPECT_EQ(bike.suspensionFront_down.get(), rig.forkLower);

    EXPECT_EQ(bike.crashAngle01, 61.0f);
    EXPECT_EQ(bike.crashAngle02, 299.0f);
    EXPECT_EQ(bike.crashAngle03, 56.0f);
    EXPECT_EQ(bike.crashAngle04, 304.0f);
    EXPECT_EQ(bike.normalCoM, -0.9f);
    EXPECT_EQ(bike.CoMWhenCrahsed, -0.2f);
    EXPECT_EQ(bike.frontBrakePower, 90.0f);
    EXPECT_EQ(bike.EngineTorque, 24.0f);
    EXPECT_EQ(bike.airRes, 0.5f);
    EXPECT_EQ(bike.MaxEngineRPM, 9000.0f);
    EXPECT_EQ(bike.EngineRedline, 9500.0f);
    EXPECT_EQ(bike.MinEngineRPM, 4000.0f);
    EXPECT_EQ(bike.GearRatio, tuning.GearRatio);

    // The marker hangs at the riding height; each wheel object, named as the controller expects,
    // carries its visible wheel as its first child; the fork hangs from the handlebar.
    EXPECT_EQ(rig.centerOfMass->parent(), &rig.root->transform());
    EXPECT_EQ(rig.centerOfMass->localPosition(), Vector3(0.0f, -0.9f, 0.0f));
    struct Wheel {
        WheelCollider* collider;
        GameObject* mesh;
        const char* name;
        Vector3 position;
        // A reference into the tuning, which outlives the loop, so no wheel values are copied.
        const WheelTuning& tuning;
    };
    // The radius tells the wheels apart, 0.31 m in front and 0.33 m behind. Spring and friction
    // are the same on both, so those checks alone would not notice swapped wheels.
    for (const Wheel& w :
         {Wheel{rig.frontWheel, rig.frontWheelMesh, "coll_front_wheel", tuning.frontWheelPosition, tuning.frontWheel},
          Wheel{rig.rearWheel, rig.rearWheelMesh, "coll_rear_wheel", tuning.rearWheelPosition, tuning.rearWheel}}) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(w.collider->gameObject().name(), w.name);
        EXPECT_EQ(w.collider->transform().parent(), &rig.root->transform());
        EXPECT_EQ(w.collider->transform().localPosition(), w.position);
        EXPECT_EQ(w.collider->radius, w.tuning.radius);
        EXPECT_EQ(w.collider->suspensionSpring.spring, w.tuning.suspensionSpring.spring);
        EXPECT_EQ(w.collider->forwardFriction.extremumValue, w.tuning.forwardFriction.extremumValue);
        EXPECT_EQ(w.collider->transform().getChild(0), &w.mesh->transform());
        EXPECT_EQ(w.mesh->getComponent<MeshRenderer>()->sharedMaterial()->color, Color::black());
    }
    // Both tyres are black, yet each must have its own material object; with a shared one,
    // recolouring one wheel would recolour the other too.
    EXPECT_NE(rig.frontWheelMesh->getComponent<MeshRenderer>()->sharedMaterial(),
              rig.rearWheelMesh->getComponent<MeshRenderer>()->sharedMaterial());
    EXPECT_EQ(rig.forkLower->parent(), rig.handlebar);
    EXPECT_EQ(rig.forkUpper->parent(), rig.handlebar);
    EXPECT_EQ(rig.forkLower->localPosition(), tuning.forkLowerPosition);
    EXPECT_EQ(rig.swingArm->localPosition(), tuning.swingArmPosition);
}

// The balance, inertia, steer limit and rolling resistance a tuning may give; left out, the bike
// gets no lean controller and keeps the controller's own curve.
TEST(BikeRig, GivesTheBikeTheBalanceInertiaSteerLimitAndRollingResistanceOfItsTuning) {
    Engine engine;
    BikeTuning tuning = sportBike();
    // Built before the tuning is changed below, so this bike shows the defaults. It shares the
    // scene with the second bike, which stands 5 m to the side.
    const BikeRig plain = BikeRig::build(engine.scene(), tuning, {0.0f, 0.7f, 0.0f});
    EXPECT_EQ(plain.balance, nullptr);
    EXPECT_EQ(plain.root->getComponent<LeanController>(), nullptr);
    // The count is what separates the two curves: two keys here, three in the tuning's curve
    // further down.
    EXPECT_EQ(plain.controller->wheelbarRestrictCurve.keys().size(), 2u);  // the controller's own

    tuning.inertiaTensor = {35.0f, 30.0f, 14.0f};
    tuning.balance.leanStiffness = 60.0f;
    tuning.balance.releaseLean = 50.0f;
    tuning.balance.slideStiffness = 150.0f;
    tuning.wheelbarRestrictCurve = {{0.0f, 20.0f, 0.0f, 0.0f}, {120.0f, 1.6f, 0.0f, 0.0f}, {150.0f, 1.0f, 0.0f, 0.0f}};
    tuning.rearWheel.rollingResistance = 0.015f;
    const BikeRig rig = BikeRig::build(engine.scene(), tuning, {5.0f, 0.7f, 0.0f});
    ASSERT_NE(rig.balance, nullptr);
    EXPECT_EQ(rig.root->getComponent<LeanController>(), rig.balance);
    EXPECT_EQ(rig.balance->frontWheel.get(), rig.frontWheel);
    EXPECT_EQ(rig.balance->rearWheel.get(), rig.rearWheel);
    EXPECT_EQ(rig.balance->leanStiffness, 60.0f);
    EXPECT_EQ(rig.balance->releaseLean, 50.0f);
    EXPECT_EQ(rig.balance->slideStiffness, 150.0f);
    EXPECT_EQ(rig.body->inertiaTensor(), Vector3(35.0f, 30.0f, 14.0f));
    EXPECT_EQ(rig.controller->wheelbarRestrictCurve.keys().size(), 3u);
    // 120 is the place of the middle key, so the curve returns that key's own value and no
    // interpolation enters the comparison.
    EXPECT_FLOAT_EQ(rig.controller->wheelbarRestrictCurve.evaluate(120.0f), 1.6f);
    // Set on the rear wheel alone; the front staying at zero shows that the value is applied per
    // wheel and not to the whole bike.
    EXPECT_EQ(rig.rearWheel->rollingResistance, 0.015f);
    EXPECT_EQ(rig.frontWheel->rollingResistance, 0.0f);
}

}  // namespace
}  // namespace lanesplit
