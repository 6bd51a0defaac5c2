/*
 * Builds cars from a tuning and checks them in three ways: part by part against the tuning, with
 * the optional parts left out, and standing on the ground under real physics. All three start from
 * van, whose entries are chosen to cover the different cases of boxes, wheels and lamps. The rig's
 * lists follow the order of the tuning's lists, which lets the loops compare entry i with entry i.
 * Only the last test runs frames; the others read the objects just after the build.
 */
#include <gtest/gtest.h>

#include "platform/effects/Light.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"
#include "rigs/CarRig.h"

namespace lanesplit {
namespace {

// A van-like car: stiffer rear springs, a tagged body box on a child, a sensor trigger ahead,
// wheel and body models and two brake lights.
CarTuning van() {
    const WheelTuning front{0.4f,
                            0.25f,
                            {40000.0f, 4000.0f, 0.4f},
                            25.0f,
                            0.5f,
                            {0.4f, 1.2f, 0.8f, 0.6f, 1.0f},
                            {0.2f, 1.1f, 0.5f, 0.8f, 1.0f}};
    WheelTuning rear = front;
    // The only difference between the axles, so the spring comparison is the one that would show a
    // front setup on a rear wheel.
    rear.suspensionSpring.spring = 50000.0f;  // N/m
    CarTuning car;
    car.name = "Van";
    car.tag = "AIVehicle";
    car.mass = 1800.0f;
    car.drag = 0.1f;
    car.angularDrag = 0.2f;
    car.centerOfMass = Vector3(0.0f, 0.3f, 0.2f);
    // Three kinds of box: unnamed and so on the car's root, on a tagged child, and a trigger on a
    // child without a tag.
    car.colliders = {
        {"", {}, {0.0f, 0.9f, 0.0f}, {1.9f, 1.2f, 4.8f}, 0.5f, false, ""},
        {"cab", {0.0f, 1.4f, 1.6f}, {}, {1.8f, 0.6f, 1.2f}, 0.4f, false, "AIVehicle"},
        {"sensor", {0.0f, 0.8f, 4.0f}, {0.0f, 0.0f, 1.0f}, {1.6f, 1.0f, 3.0f}, 0.0f, true, ""},
    };
    // Front and rear alternate, so the axle lists can't come out right by splitting this list in
    // half; they have to follow the front flag. Front wheels are entries 0 and 2, rear wheels 1
    // and 3.
    car.wheels = {{"FL", {-0.85f, 0.3f, 1.5f}, true, front},
                  {"RL", {-0.85f, 0.3f, -1.5f}, false, rear},
                  {"FR", {0.85f, 0.3f, 1.5f}, true, front},
                  {"RR", {0.85f, 0.3f, -1.5f}, false, rear}};
    car.wheelMesh = "van_wheel";
    car.wheelColor = Color::black();
    car.bodyMesh = "van_body";
    car.bodyColor = Color::white();
    // One lamp names a model and the other leaves it empty, to cover a light with a lens and one
    // without.
    car.brakeLights = {{"brake left", {-0.7f, 0.9f, -2.4f}, Color::red(), 0.0f, 4.0f, "lamp"},
                       {"brake right", {0.7f, 0.9f, -2.4f}, Color::red(), 0.0f, 4.0f, ""}};
    return car;
}

TEST(CarRig, BuildsEveryPartWhereItsTuningSays) {
    Engine engine;
    const CarTuning tuning = van();
    Transform& parent = engine.scene().createObject("AI").transform();
    // A quarter turn makes a lost rotation visible: a wheel tuned 1.5 m along the car's length
    // must end up 1.5 m out along the world's x axis instead of z.
    const Quaternion turned = Quaternion::euler(0.0f, 90.0f, 0.0f);
    const CarRig rig = CarRig::build(engine.scene(), tuning, {10.0f, 1.0f, 5.0f}, turned, &parent);

    ASSERT_NE(rig.root, nullptr);
    EXPECT_EQ(rig.root->name(), "Van");
    EXPECT_EQ(rig.root->tag(), "AIVehicle");
    EXPECT_EQ(rig.root->transform().parent(), &parent);
    EXPECT_NEAR(Vector3::distance(rig.root->transform().position(), {10.0f, 1.0f, 5.0f}), 0.0f, 1e-5f);
    ASSERT_EQ(rig.root->getComponent<Rigidbody>(), rig.body);
    EXPECT_EQ(rig.body->mass(), 1800.0f);
    EXPECT_EQ(rig.body->drag(), 0.1f);
    EXPECT_EQ(rig.body->angularDrag(), 0.2f);
    EXPECT_FALSE(rig.body->automaticCenterOfMass());
    EXPECT_NEAR(Vector3::distance(rig.body->centerOfMass(), *tuning.centerOfMass), 0.0f, 1e-6f);

    // Must hold before the loop, which uses the tuning's indexes on the rig's list.
    ASSERT_EQ(rig.colliders.size(), tuning.colliders.size());
    for (std::size_t i = 0; i < tuning.colliders.size(); ++i) {
        const RigBox& box = tuning.colliders[i];
        SCOPED_TRACE(box.object);
        const GameObject& carrier = rig.colliders[i]->gameObject();
        // Compares two truths, so it works both ways: an unnamed box must be on the root, and a
        // named one must not be.
        EXPECT_EQ(&carrier == rig.root, box.object.empty());
        if (!box.object.empty()) {
            EXPECT_EQ(carrier.name(), box.object);
            // An empty tag in the tuning means the object keeps the default tag, as the sensor
            // does; the cab carries its own.
            EXPECT_EQ(carrier.tag(), box.tag.empty() ? "Untagged" : box.tag);
            EXPECT_NEAR(Vector3::distance(carrier.transform().localPosition(), box.position), 0.0f, 1e-6f);
        }
        EXPECT_EQ(rig.colliders[i]->center(), box.center);
        EXPECT_EQ(rig.colliders[i]->size(), box.size);
        EXPECT_EQ(rig.colliders[i]->friction(), box.friction);
        EXPECT_EQ(rig.colliders[i]->isTrigger(), box.isTrigger);
    }

    ASSERT_EQ(rig.wheels.size(), 4u);
    EXPECT_EQ(rig.frontWheels, (std::vector<WheelCollider*>{rig.wheels[0], rig.wheels[2]}));
    EXPECT_EQ(rig.rearWheels, (std::vector<WheelCollider*>{rig.wheels[1], rig.wheels[3]}));
    EXPECT_EQ(rig.frontWheelMeshes, (std::vector<Transform*>{rig.wheelMeshes[0], rig.wheelMeshes[2]}));
    EXPECT_EQ(rig.rearWheelMeshes, (std::vector<Transform*>{rig.wheelMeshes[1], rig.wheelMeshes[3]}));
    for (std::size_t i = 0; i < tuning.wheels.size(); ++i) {
        const CarWheel& place = tuning.wheels[i];
        SCOPED_TRACE(place.name);
        const WheelCollider& wheel = *rig.wheels[i];
        const Transform& object = wheel.transform();
        EXPECT_EQ(object.gameObject().name(), place.name);
        EXPECT_EQ(object.parent(), &rig.root->transform());
        // The wheel's place is given in the car's frame, so it is turned first and then moved by
        // the car's position. Adding before turning would swing the car's position around the
        // origin as well.
        const Vector3 expected = Vector3{10.0f, 1.0f, 5.0f} + turned * place.position;
        EXPECT_NEAR(Vector3::distance(object.position(), expected), 0.0f, 1e-5f);
        EXPECT_EQ(wheel.radius, place.wheel.radius);
        EXPECT_EQ(wheel.suspensionDistance, place.wheel.suspensionDistance);
        EXPECT_EQ(wheel.suspensionSpring.spring, place.wheel.suspensionSpring.spring);
        EXPECT_EQ(wheel.suspensionSpring.damper, place.wheel.suspensionSpring.damper);
        EXPECT_EQ(wheel.suspensionSpring.targetPosition, place.wheel.suspensionSpring.targetPosition);
        EXPECT_EQ(wheel.mass, place.wheel.mass);
        EXPECT_EQ(wheel.wheelDampingRate, place.wheel.wheelDampingRate);
        EXPECT_EQ(wheel.forwardFriction.extremumValue, place.wheel.forwardFriction.extremumValue);
        EXPECT_EQ(wheel.sidewaysFriction.asymptoteValue, place.wheel.sidewaysFriction.asymptoteValue);
        // The visible model is the wheel object's first child, at its centre.
        ASSERT_EQ(object.childCount(), 1);
        EXPECT_EQ(object.getChild(0), rig.wheelMeshes[i]);
        EXPECT_NE(rig.wheelMeshes[i]->gameObject().getComponent<MeshFilter>()->sharedMesh.get(), nullptr);
        EXPECT_EQ(rig.wheelMeshes[i]->gameObject().getComponent<MeshRenderer>()->sharedMaterial()->color,
                  Color::black());
    }

    ASSERT_NE(rig.bodyRenderer, nullptr);
    EXPECT_EQ(&rig.bodyRenderer->gameObject(), rig.root);
    ASSERT_EQ(rig.brakeLights.size(), 2u);
    // The lens list keeps step with the lights: a lamp without a model has a null entry rather
    // than none, so the same index fits both lists.
    ASSERT_EQ(rig.brakeLightLenses.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const CarLamp& lamp = tuning.brakeLights[i];
        EXPECT_EQ(rig.brakeLights[i]->gameObject().name(), lamp.name);
        EXPECT_EQ(rig.brakeLights[i]->transform().parent(), &rig.root->transform());
        EXPECT_EQ(rig.brakeLights[i]->color, lamp.color);
        EXPECT_EQ(rig.brakeLights[i]->intensity, lamp.intensity);
        EXPECT_EQ(rig.brakeLights[i]->range, lamp.range);
    }
    ASSERT_NE(rig.brakeLightLenses[0], nullptr);
    EXPECT_EQ(&rig.brakeLightLenses[0]->gameObject(), &rig.brakeLights[0]->gameObject());
    EXPECT_EQ(rig.brakeLightLenses[1], nullptr);
}

// Clearing a model name leaves the matching list empty, not filled with nulls, while the wheel
// colliders are still built. Code that pairs wheels with their models must therefore check for an
// empty list first.
TEST(CarRig, BareTuningBuildsNoModelsOrLights) {
    Engine engine;
    CarTuning tuning = van();
    tuning.wheelMesh.clear();
    tuning.bodyMesh.clear();
    tuning.brakeLights.clear();
    // The centre of mass is optional; with no value the body keeps its automatic one, checked
    // below.
    tuning.centerOfMass.reset();
    const CarRig rig = CarRig::build(engine.scene(), tuning, Vector3::zero());
    EXPECT_TRUE(rig.wheelMeshes.empty());
    EXPECT_TRUE(rig.frontWheelMeshes.empty());
    EXPECT_EQ(rig.bodyRenderer, nullptr);
    EXPECT_TRUE(rig.brakeLights.empty());
    EXPECT_TRUE(rig.body->automaticCenterOfMass());
    for (WheelCollider* wheel : rig.wheels) EXPECT_EQ(wheel->transform().childCount(), 0);
}

// On the real world the car settles on its wheels where the tuning put them and carries its whole
// weight on them; the centre of mass, 0.2 m ahead of the middle, loads the front axle by the
// lever rule: (1.5 + 0.2) / 3.0 of the weight.
TEST(CarRig, RestsOnItsWheelsWithItsMassWhereSaid) {
    Engine engine;
    engine.service<Physics>();
    engine.scene().createObject("ground").addComponent<PlaneCollider>();
    const CarTuning tuning = van();
    // Starts above its resting height, with the wheel objects 0.6 + 0.3 = 0.9 m up, so the car
    // drops onto its springs and has to settle.
    const CarRig rig = CarRig::build(engine.scene(), tuning, {0.0f, 0.6f, 0.0f});
    // 150 frames of 0.02 s are 3 s, time for the bounce to die out; forces read earlier would
    // still include the motion of the body.
    for (int step = 0; step < 150; ++step) engine.runFrame(0.02f);

    const float weight = 1800.0f * 9.81f;
    float load = 0.0f;
    float frontLoad = 0.0f;
    for (std::size_t i = 0; i < rig.wheels.size(); ++i) {
        WheelHit hit;
        // A wheel in the air has no contact to read, so the test stops here instead of summing an
        // unfilled hit.
        ASSERT_TRUE(rig.wheels[i]->getGroundHit(hit)) << tuning.wheels[i].name;
        // The car was placed at x and z zero without a turn, so tuned places and world places
        // agree, and 2 cm is all it may have drifted.
        EXPECT_NEAR(hit.point.x, tuning.wheels[i].position.x, 0.02f);
        EXPECT_NEAR(hit.point.z, tuning.wheels[i].position.z, 0.02f);
        load += hit.force;
        if (tuning.wheels[i].front) frontLoad += hit.force;
    }
    EXPECT_NEAR(load, weight, weight * 0.02f);
    // About 10006 of 17658 N. The margin is 2 % of the whole weight, 353 N, so an even split of
    // 8829 N would fail.
    EXPECT_NEAR(frontLoad, weight * 1.7f / 3.0f, weight * 0.02f);
    // Confirms that the loads above were read at rest, where the wheels' forces balance the
    // weight.
    EXPECT_LT(rig.body->velocity().magnitude(), 1e-2f);
}

}  // namespace
}  // namespace lanesplit
