#pragma once

#include <memory>

#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"
#include "rigs/BikeRig.h"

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
    using BikeController::outsideControls;
    using BikeController::stiffPowerGain;
    using BikeController::tempMaxWheelAngle;
    using BikeController::tmpMassShift;
    using BikeController::wheelCCenter;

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

// A hand-staged bike on a flat ground at y = 0, built by the bike rig: root at height 0.45 with a
// 200 kg body, wheel colliders 0.7 m ahead and behind (wheelbase 1.4, radius 0.3, travel 0.2), the
// marker at the riding height -0.3, and the rider input record on "gameScenario". The scene values
// are the authored ones (brake power 100 and motor torque 150 become 3000 and 3000 at start).
// Nothing is stepped by the physics world unless a test runs frames: tests set velocities, poses
// and wheel outputs by hand and call the step or its stages.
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

    static constexpr float kRootHeight = 0.45f;      // m
    static constexpr float kNormalCoM = -0.3f;       // m
    static constexpr float kCrashedCoM = -0.6f;      // m
    static constexpr float kFrontSpring = 35000.0f;  // N/m, 70 x 500
    static constexpr float kRearSpring = 30000.0f;   // N/m

    static BikeTuning tuning() {
        BikeTuning t;
        t.name = "bike";
        t.mass = 200.0f;        // kg
        t.angularDrag = 0.05f;  // 1/s
        t.colliders = {{"frame", {}, {0.0f, 0.2f, 0.0f}, {0.3f, 0.3f, 0.8f}, 0.6f, false, ""}};
        t.frontWheelPosition = {0.0f, 0.0f, 0.7f};
        t.rearWheelPosition = {0.0f, 0.0f, -0.7f};
        // The wheel layer's own wheel mass, spin damping and tyres.
        t.frontWheel = {0.3f,
                        0.2f,
                        {kFrontSpring, 3000.0f, 0.5f},
                        20.0f,
                        0.25f,
                        {0.4f, 1.0f, 0.8f, 0.5f, 1.0f},
                        {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}};
        t.rearWheel = t.frontWheel;
        t.rearWheel.suspensionSpring.spring = kRearSpring;
        t.handlebarPosition = {0.0f, 0.5f, 0.6f};
        t.forkUpperPosition = {0.0f, -0.15f, 0.025f};
        t.forkLowerPosition = {0.0f, -0.3f, 0.05f};
        t.tyreColor = Color::white();
        t.crashAngle01 = 60.0f;
        t.crashAngle02 = 300.0f;
        t.crashAngle03 = 60.0f;
        t.crashAngle04 = 300.0f;
        t.normalCoM = kNormalCoM;
        t.CoMWhenCrahsed = kCrashedCoM;
        t.frontBrakePower = 100.0f;
        t.EngineTorque = 150.0f;
        t.airRes = 1.0f;
        t.MaxEngineRPM = 5000.0f;
        t.EngineRedline = 5500.0f;
        t.MinEngineRPM = 2500.0f;
        t.GearRatio = {3.0f, 2.0f, 1.5f, 1.2f, 1.0f};
        return t;
    }

    // With startNow false a test changes scene values first and then calls begin().
    explicit StagedBike(const char* frontName = BikeRig::kFrontWheelName, bool startNow = true) {
        Scene& scene = engine.scene();
        hub = &scene.createObject("gameScenario").addComponent<controlHub>();
        scene.createObject("ground").addComponent<PlaneCollider>();

        const BikeRig rig = BikeRig::build<StagedBikeController>(scene, tuning(), {0.0f, kRootHeight, 0.0f});
        bike = static_cast<StagedBikeController*>(rig.controller);
        body = rig.body;
        front = rig.frontWheel;
        rear = rig.rearWheel;
        frontMesh = rig.frontWheelMesh;
        rearMesh = rig.rearWheelMesh;
        marker = rig.centerOfMass;
        swingArm = rig.swingArm;
        handlebar = rig.handlebar;
        forkLower = rig.forkLower;
        front->gameObject().setName(frontName);
        if (startNow) begin();
    }

    // The before-first-frame set-up, without a physics step: a frame shorter than the step.
    void begin() { engine.runFrame(0.001f); }

    // Runs the whole physics step once, as the engine would, without stepping the world.
    void step() { bike->fixedUpdate(); }
    // Forward speed of the body, km/h.
    void setSpeed(float kmh) { body->setVelocity({0.0f, 0.0f, kmh / 3.6f}); }
    // Pose of the root by its local Euler angles, degrees.
    void setAngles(float pitch, float yaw, float roll) { bike->transform().setLocalEulerAngles({pitch, yaw, roll}); }
    Color colour(GameObject& mesh) { return mesh.getComponent<MeshRenderer>()->material()->color; }
};

}  // namespace lanesplit
