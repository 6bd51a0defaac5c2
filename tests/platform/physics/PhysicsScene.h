#pragma once

// A small real physics world for the tests: an engine stepped at the fixed step, a ground plane,
// boxes, and the test car and two-wheeler built by the car rig.

#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "rigs/CarRig.h"
#include "rigs/ReferenceCar.h"

namespace lanesplit::test {

class PhysicsScene {
public:
    PhysicsScene() : physics(engine.service<Physics>()) {}

    Engine engine;
    Physics& physics;

    Scene& scene() { return engine.scene(); }

    // Fixed steps of 0.02 s, one per frame.
    void steps(int count) {
        for (int i = 0; i < count; ++i) engine.runFrame(0.02f);
    }
    void seconds(float duration) { steps(static_cast<int>(std::lround(duration / 0.02f))); }

    // An infinite ground through the origin, tilted about x by `pitchDegrees` (the downhill side is
    // +z for a positive tilt).
    GameObject& ground(float pitchDegrees = 0.0f) {
        GameObject& object = scene().createObject("Ground");
        object.transform().setRotation(Quaternion::euler(pitchDegrees, 0.0f, 0.0f));
        object.addComponent<PlaneCollider>();
        return object;
    }

    GameObject& box(const char* name, Vector3 position, Vector3 size, float mass) {
        GameObject& object = scene().createObject(name);
        object.transform().setPosition(position);
        object.addComponent<BoxCollider>([size](BoxCollider& c) { c.setSize(size); });
        if (mass > 0.0f) object.addComponent<Rigidbody>([mass](Rigidbody& b) { b.setMass(mass); });
        return object;
    }

    GameObject& staticBox(const char* name, Vector3 position, Vector3 size) { return box(name, position, size, 0.0f); }
};

// A 1200 kg car: a box body over four wheels of radius 0.35 m on a 2.6 m wheelbase.
struct TestCar {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;  // front left, front right, rear left, rear right

    static constexpr float kRadius = 0.35f;

    static CarTuning tuning() {
        // The reference car with a firmer spin damping.
        CarTuning car = referenceCarTuning();
        for (CarWheel& wheel : car.wheels) wheel.wheel.wheelDampingRate = 1.0f;  // N m s
        return car;
    }

    static TestCar build(Scene& scene, Vector3 position, Quaternion rotation = Quaternion::identity()) {
        const CarRig rig = CarRig::build(scene, tuning(), position, rotation);
        return TestCar{rig.root, rig.body, rig.wheels};
    }

    float speed() const { return body->velocity().magnitude(); }
    float forwardSpeed() const { return Vector3::dot(body->velocity(), root->transform().forward()); }
    void drive(float torque, bool allWheels) {
        for (int i = 0; i < 4; ++i) wheels[i]->motorTorque = (allWheels || i >= 2) ? torque : 0.0f;
    }
    void brake(float torque) {
        for (WheelCollider* wheel : wheels) {
            wheel->motorTorque = 0.0f;
            wheel->brakeTorque = torque;
        }
    }
    void steer(float degrees) {
        wheels[0]->steerAngle = degrees;
        wheels[1]->steerAngle = degrees;
    }
};

// A 200 kg two-wheeler set up the way the game's bike is: wheels of radius 0.32 m on a 1.4 m
// wheelbase, the centre of mass about 0.2 m below the ground line (below the axles).
struct TestTwoWheeler {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;

    static constexpr float kRadius = 0.32f;

    static TestTwoWheeler build(Scene& scene, Vector3 position) {
        CarTuning tuning;
        tuning.name = "Bike";
        tuning.mass = 200.0f;
        tuning.angularDrag = 0.05f;
        // The body rides about 0.37 m above the ground; the centre goes 0.2 m below that line,
        // keeping the tensor the colliders gave.
        tuning.centerOfMass = Vector3(0.0f, -0.57f, 0.0f);
        tuning.colliders = {{"", {}, {0.0f, 0.45f, 0.0f}, {0.3f, 0.5f, 1.6f}, 0.6f, false, ""}};
        const WheelTuning wheel{kRadius,
                                0.2f,
                                {20000.0f, 2000.0f, 0.5f},
                                15.0f,
                                0.25f,
                                {0.4f, 1.0f, 0.8f, 0.5f, 1.0f},
                                {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}};
        tuning.wheels = {{"coll_front_wheel", {0.0f, 0.0f, 0.7f}, true, wheel},
                         {"coll_rear_wheel", {0.0f, 0.0f, -0.7f}, false, wheel}};
        const CarRig rig = CarRig::build(scene, tuning, position);
        return TestTwoWheeler{rig.root, rig.body, rig.wheels[0], rig.wheels[1]};
    }

    // Angle of the body's up axis from the vertical, degrees.
    float tilt() const { return Vector3::angle(root->transform().up(), Vector3::up()); }
};

}  // namespace lanesplit::test
