#pragma once

// Hand-staged traffic for the driver's tests: an engine with a ground plane, node chains, a car
// with four wheel colliders, wheel models, a brake light and a sensor trigger ahead, and a stand-in
// for the player's bike. Logic tests call the driver's operations one by one on a car that no
// physics step moves; behaviour tests run frames of the real world.

#include <cmath>
#include <string>
#include <vector>

#include "platform/effects/Light.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ESVehicleAI.h"

namespace lanesplit::test {

struct StagedCar {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    ESVehicleAI* driver = nullptr;
    BoxCollider* hull = nullptr;
    BoxCollider* sensor = nullptr;
    std::vector<WheelCollider*> front;
    std::vector<WheelCollider*> rear;
    std::vector<Transform*> frontModels;
    std::vector<Transform*> rearModels;
    Light* brakeLight = nullptr;

    Vector3 position() const { return root->transform().position(); }
    // Forward speed along the car's axis, m/s.
    float forwardSpeed() const { return Vector3::dot(body->velocity(), root->transform().forward()); }
};

class TrafficStage {
public:
    // The car: 1200 kg, a 1.8 x 0.6 x 4.2 m hull, wheels of radius 0.35 m on a 2.6 m wheelbase and
    // a sensor box reaching kSensorReach metres ahead of the nose, clear of the ground.
    static constexpr float kMass = 1200.0f;         // kg
    static constexpr float kWheelRadius = 0.35f;    // m
    static constexpr float kHalfLength = 2.1f;      // m, hull centre to nose
    static constexpr float kSensorReach = 8.0f;     // m ahead of the nose
    static constexpr float kEngineTorque = 300.0f;  // N m per wheel
    static constexpr float kCruise = 60.0f;         // driver speed unit (about 16.6 m/s)

    TrafficStage() : physics(engine.service<Physics>()) { engine.random().setSeed(11); }

    Engine engine;
    Physics& physics;

    Scene& scene() { return engine.scene(); }

    GameObject& ground() {
        GameObject& object = scene().createObject("Ground");
        object.addComponent<PlaneCollider>();
        return object;
    }

    // The "AI" container that spawned cars live under.
    Transform& container() {
        if (!container_) container_ = &scene().createObject("AI").transform();
        return *container_;
    }

    // A chain of nodes through the points, each naming the next; closed when `loop` is true.
    std::vector<Transform*> chain(const std::vector<Vector3>& points, bool loop = false, const char* root = "Chain") {
        Transform& parent = scene().createObject(root).transform();
        std::vector<Transform*> nodes;
        for (std::size_t i = 0; i < points.size(); ++i) {
            GameObject& node = scene().createObject("Node" + std::to_string(i), &parent);
            node.setTag("Nodes");
            node.transform().setPosition(points[i]);
            node.addComponent<ESNodeManager>();
            nodes.push_back(&node.transform());
        }
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) manager(*nodes[i]).NextNode = nodes[i + 1];
        if (loop && !nodes.empty()) manager(*nodes.back()).NextNode = nodes.front();
        return nodes;
    }
    static ESNodeManager& manager(Transform& node) { return *node.getComponent<ESNodeManager>(); }

    // A node on its own, without links.
    Transform& node(Vector3 position) { return *chain({position}, false, "Lone").front(); }

    // The car at a world pose; with `inContainer` under the "AI" container as a spawned car is.
    StagedCar car(Vector3 position, float yawDegrees = 0.0f, bool inContainer = true) {
        StagedCar car;
        GameObject& root = scene().createObject("Car", inContainer ? &container() : nullptr);
        root.transform().setPosition(position);
        root.transform().setRotation(Quaternion::euler(0.0f, yawDegrees, 0.0f));
        car.root = &root;
        car.hull = &root.addComponent<BoxCollider>([](BoxCollider& box) {
            box.setCenter({0.0f, 0.6f, 0.0f});
            box.setSize({1.8f, 0.6f, 2.0f * kHalfLength});
        });
        GameObject& sensor = scene().createObject("Sensor", &root.transform());
        car.sensor = &sensor.addComponent<BoxCollider>([](BoxCollider& box) {
            box.setIsTrigger(true);
            box.setCenter({0.0f, 0.6f, kHalfLength + kSensorReach * 0.5f});
            box.setSize({1.6f, 0.8f, kSensorReach});
        });
        const float side = 0.8f, axle = 1.3f;
        const Vector3 places[4] = {{-side, 0.0f, axle}, {side, 0.0f, axle}, {-side, 0.0f, -axle}, {side, 0.0f, -axle}};
        for (int i = 0; i < 4; ++i) {
            GameObject& wheel = scene().createObject(i < 2 ? "FrontWheel" : "RearWheel", &root.transform());
            wheel.transform().setLocalPosition(places[i]);
            WheelCollider& collider = wheel.addComponent<WheelCollider>([](WheelCollider& w) {
                w.radius = kWheelRadius;
                w.wheelDampingRate = 1.0f;
            });
            Transform& model = scene().createObject("WheelModel", &root.transform()).transform();
            model.setLocalPosition(places[i]);
            (i < 2 ? car.front : car.rear).push_back(&collider);
            (i < 2 ? car.frontModels : car.rearModels).push_back(&model);
        }
        GameObject& lamp = scene().createObject("BrakeLight", &root.transform());
        lamp.transform().setLocalPosition({0.0f, 0.8f, -kHalfLength});
        car.brakeLight = &lamp.addComponent<Light>([](Light& light) { light.intensity = 0.0f; });
        car.body = &root.addComponent<Rigidbody>([](Rigidbody& body) {
            body.setMass(kMass);
            body.setAngularDrag(0.05f);
        });
        car.driver = &root.addComponent<ESVehicleAI>([&](ESVehicleAI& ai) {
            ai.frontwheel.assign(car.front.begin(), car.front.end());
            ai.rearwheel.assign(car.rear.begin(), car.rear.end());
            ai.frontwheelmeshes.assign(car.frontModels.begin(), car.frontModels.end());
            ai.rearwheelmeshes.assign(car.rearModels.begin(), car.rearModels.end());
            ai.brakeLights = {car.brakeLight};
            ai.EngineTorque = kEngineTorque;
            ai.topspeed = kCruise;
        });
        return car;
    }

    // A stand-in for the player's bike: a root tagged "Player" with a kinematic body, a frame box
    // on the root and a fairing box on a child.
    GameObject& bike(Vector3 position) {
        GameObject& root = scene().createObject("Bike");
        root.setTag("Player");
        root.transform().setPosition(position);
        root.addComponent<BoxCollider>([](BoxCollider& box) {
            box.setCenter({0.0f, 0.7f, 0.0f});
            box.setSize({0.6f, 1.0f, 1.8f});
        });
        GameObject& fairing = scene().createObject("Fairing", &root.transform());
        fairing.addComponent<BoxCollider>([](BoxCollider& box) {
            box.setCenter({0.0f, 1.0f, 0.7f});
            box.setSize({0.5f, 0.4f, 0.4f});
        });
        root.addComponent<Rigidbody>([](Rigidbody& body) {
            body.setMass(200.0f);
            body.setIsKinematic(true);
        });
        return root;
    }

    // Before-first-frame calls without a physics step.
    void begin() { engine.runFrame(0.001f); }
    // Frames of one fixed step each.
    void steps(int count) {
        for (int i = 0; i < count; ++i) engine.runFrame(0.02f);
    }
    void seconds(float duration) { steps(static_cast<int>(std::lround(duration / 0.02f))); }
    // Sets the delta time that the driver's per-frame operations read, without running a frame.
    void frameDelta(float seconds) { engine.time().beginFrame(seconds); }

private:
    Transform* container_ = nullptr;
};

}  // namespace lanesplit::test
