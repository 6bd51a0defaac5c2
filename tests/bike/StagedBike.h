#pragma once

#include <memory>

#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetStore.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

// A BikeController whose internal state a test may stage and whose stages it may call one by one.
class StagedBikeController : public BikeController {
public:
    using BikeController::baseDistance;
    using BikeController::ESP;
    using BikeController::forgeBlocked;
    using BikeController::isFrontWheelInAir;
    using BikeController::normalFrontSuspSpring;
    using BikeController::normalRearSuspSpring;
    using BikeController::stiffPowerGain;
    using BikeController::tempMaxWheelAngle;
    using BikeController::tmpMassShift;
    using BikeController::wheelCCenter;
    using BikeController::outsideControls;

    using BikeController::boostWithWheelie;
    using BikeController::brakeFrontWithStoppie;
    using BikeController::brakeRearWithSkid;
    using BikeController::computeEngineSpeed;
    using BikeController::detectCrash;
    using BikeController::driveForward;
    using BikeController::driveReverse;
    using BikeController::measureSpeed;
    using BikeController::moveLowerFork;
    using BikeController::offsetFrontWheelByFork;
    using BikeController::pitchSwingArm;
    using BikeController::releaseRearBrake;
    using BikeController::restart;
    using BikeController::steer;
};

// A hand-staged bike on a flat ground at y = 0: root at height 0.45 with a 200 kg body, wheel
// colliders 0.7 m ahead and behind (wheelbase 1.4, radius 0.3, travel 0.2), the marker at the
// riding height -0.3, and the rider input record on "gameScenario". The scene values are the
// authored ones (brake power 100 and motor torque 150 become 3000 and 3000 at start). Nothing is
// stepped by the physics world unless a test runs frames: tests set velocities, poses and wheel
// outputs by hand and call the step or its stages.
struct StagedBike {
    Engine engine;
    controlHub* hub = nullptr;
    StagedBikeController* bike = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;
    GameObject* frontMesh = nullptr;
    GameObject* rearMesh = nullptr;
    Transform* marker = nullptr;
    Transform* swingArm = nullptr;
    Transform* handlebar = nullptr;
    Transform* forkLower = nullptr;

    static constexpr float kRootHeight = 0.45f;  // m
    static constexpr float kNormalCoM = -0.3f;   // m
    static constexpr float kCrashedCoM = -0.6f;  // m
    static constexpr float kFrontSpring = 35000.0f;  // N/m, 70 x 500
    static constexpr float kRearSpring = 30000.0f;   // N/m

    // With startNow false a test changes scene values first and then calls begin().
    explicit StagedBike(const char* frontName = "coll_front_wheel", bool startNow = true) {
        Scene& scene = engine.scene();
        AssetStore& assets = engine.service<AssetStore>();
        hub = &scene.createObject("gameScenario").addComponent<controlHub>();
        scene.createObject("ground").addComponent<PlaneCollider>();

        GameObject& root = scene.createObject("bike");
        root.transform().setPosition({0.0f, kRootHeight, 0.0f});
        marker = &scene.createObject("CoM", &root.transform()).transform();
        marker->setLocalPosition({0.0f, kNormalCoM, 0.0f});
        GameObject& frame = scene.createObject("frame", &root.transform());
        frame.addComponent<BoxCollider>([](BoxCollider& box) {
            box.setCenter({0.0f, 0.2f, 0.0f});
            box.setSize({0.3f, 0.3f, 0.8f});
        });
        front = &wheel(root, frontName, 0.7f, kFrontSpring, frontMesh, assets);
        rear = &wheel(root, "coll_rear_wheel", -0.7f, kRearSpring, rearMesh, assets);
        swingArm = &scene.createObject("swingArm", &root.transform()).transform();
        handlebar = &scene.createObject("handlebar", &root.transform()).transform();
        handlebar->setLocalPosition({0.0f, 0.5f, 0.6f});
        forkLower = &scene.createObject("forkLower", handlebar).transform();
        forkLower->setLocalPosition({0.0f, -0.3f, 0.05f});

        body = &root.addComponent<Rigidbody>([](Rigidbody& rb) { rb.setMass(200.0f); });
        bike = &root.addComponent<StagedBikeController>([&](StagedBikeController& b) {
            b.coll_frontWheel = front;
            b.coll_rearWheel = rear;
            b.meshFrontWheel = frontMesh;
            b.meshRearWheel = rearMesh;
            b.crashAngle01 = 60.0f;
            b.crashAngle02 = 300.0f;
            b.crashAngle03 = 60.0f;
            b.crashAngle04 = 300.0f;
            b.CoM = marker;
            b.normalCoM = kNormalCoM;
            b.CoMWhenCrahsed = kCrashedCoM;
            b.rearPendulumn = swingArm;
            b.steeringWheel = handlebar;
            b.suspensionFront_down = forkLower;
            b.frontBrakePower = 100.0f;
            b.EngineTorque = 150.0f;
            b.airRes = 1.0f;
            b.MaxEngineRPM = 5000.0f;
            b.EngineRedline = 5500.0f;
            b.MinEngineRPM = 2500.0f;
            b.GearRatio = {3.0f, 2.0f, 1.5f, 1.2f, 1.0f};
        });
        if (startNow) begin();
    }

    // The before-first-frame set-up, without a physics step: a frame shorter than the step.
    void begin() { engine.runFrame(0.001f); }

    // Runs the whole physics step once, as the engine would, without stepping the world.
    void step() { bike->fixedUpdate(); }
    // Forward speed of the body, km/h.
    void setSpeed(float kmh) { body->setVelocity({0.0f, 0.0f, kmh / 3.6f}); }
    // Pose of the root by its local Euler angles, degrees.
    void setAngles(float pitch, float yaw, float roll) {
        bike->transform().setLocalEulerAngles({pitch, yaw, roll});
    }
    Color colour(GameObject& mesh) { return mesh.getComponent<MeshRenderer>()->material()->color; }

private:
    WheelCollider& wheel(GameObject& root, const char* name, float z, float spring, GameObject*& mesh,
                         AssetStore& assets) {
        GameObject& object = engine.scene().createObject(name, &root.transform());
        object.transform().setLocalPosition({0.0f, 0.0f, z});
        WheelCollider& collider = object.addComponent<WheelCollider>([&](WheelCollider& c) {
            c.radius = 0.3f;
            c.suspensionDistance = 0.2f;
            c.suspensionSpring = {spring, 3000.0f, 0.5f};
        });
        mesh = &engine.scene().createObject(std::string(name) + "_mesh", &object.transform());
        Material& material = assets.create<Material>(std::string(name) + "_paint", Color::white());
        mesh->addComponent<MeshRenderer>().setSharedMaterial(&material);
        return collider;
    }
};

}  // namespace lanesplit
