#include "app/WallHit.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "rigs/BikeRig.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegrees = 180.0f / kPi;
constexpr float kGravity = 9.81f;      // m/s^2
constexpr float kSettle = 1.0f;        // s on the springs before the run-up
constexpr float kRunUp = 5.0f;         // m from the bike's root to the block's face
constexpr float kWatch = 1.0f;         // s watched after the first touch
constexpr float kHoldThrottle = 0.3f;  // Vertical: about what holds a speed on the flat
constexpr float kTouchG = 3.0f;        // g in one step: more than the brakes or the throttle give
constexpr float kRoadFriction = 0.9f;  // asphalt, dimensionless
// The block: a wall across the path, thick enough that nothing passes it within a step.
constexpr float kBlockWidth = 12.0f;     // m
constexpr float kBlockHeight = 2.5f;     // m
constexpr float kBlockThickness = 2.0f;  // m
constexpr float kBlockFriction = 0.6f;   // concrete, dimensionless

Vector3 flat(Vector3 v) {
    const Vector3 f{v.x, 0.0f, v.z};
    const float length = f.magnitude();
    return length > 1e-6f ? f / length : Vector3::forward();
}

}  // namespace

WallHit::Result WallHit::run(const std::string& scene, float kmh) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    engine.random().setSeed(1);
    if (!engine.loadSceneNow(scene)) return {};
    for (KeyboardRiderInput* keyboard : engine.scene().findObjectsOfType<KeyboardRiderInput>()) {
        keyboard->setEnabled(false);
    }
    BikeController* bike = engine.scene().findObjectOfType<BikeController>();
    if (!bike) return {};
    return hit(engine, *bike, kmh);
}

WallHit::Result WallHit::run(const BikeTuning& tuning, float kmh) {
    Engine engine;
    Scene& scene = engine.scene();
    scene.createObject("road").addComponent<PlaneCollider>([](PlaneCollider& p) { p.setFriction(kRoadFriction); });
    scene.createObject("gameScenario").addComponent<controlHub>();
    // Hung with its wheels just touching the road at full extension.
    const WheelTuning& wheel = tuning.frontWheel;
    const float height = -tuning.frontWheelPosition.y + wheel.radius + wheel.suspensionDistance;
    BikeRig rig = BikeRig::build(scene, tuning, {0.0f, height, 0.0f});
    return hit(engine, *rig.controller, kmh);
}

WallHit::Result WallHit::hit(Engine& engine, BikeController& bike, float kmh) {
    Result result;
    GameObject* scenario = engine.scene().find("gameScenario");
    controlHub* input = scenario ? scenario->getComponent<controlHub>() : nullptr;
    Rigidbody* body = bike.getComponent<Rigidbody>();
    if (!input || !body) return result;
    result.ran = true;

    // One physics step a frame.
    const float dt = engine.time().fixedDeltaTime();
    for (float t = 0.0f; t < kSettle; t += dt) engine.runFrame(dt);
    Transform& root = bike.transform();
    const Vector3 ahead = flat(root.forward());
    const Vector3 start = root.position();
    const float toCentre = kRunUp + kBlockThickness / 2.0f;
    GameObject& block = engine.scene().createObject("wall hit block");
    block.transform().setPositionAndRotation(
        {start.x + ahead.x * toCentre, kBlockHeight / 2.0f, start.z + ahead.z * toCentre},
        Quaternion::lookRotation(ahead));
    block.addComponent<BoxCollider>([](BoxCollider& box) {
        box.setSize({kBlockWidth, kBlockHeight, kBlockThickness});
        box.setFriction(kBlockFriction);
    });
    const float speed = kmh / 3.6f;
    body->setVelocity(ahead * speed);
    body->setAngularVelocity(Vector3::zero());
    for (WheelCollider* wheel : {&*bike.coll_frontWheel, &*bike.coll_rearWheel}) {
        wheel->rpm = speed / (2.0f * kPi * wheel->radius) * 60.0f;
    }

    // The first step that takes more than kTouchG off the velocity is the first touch's.
    const int runUpSteps = static_cast<int>((kRunUp + 2.0f) / std::max(speed, 1.0f) / dt) + 25;
    const int watchSteps = static_cast<int>(std::lround(kWatch / dt));
    int touchedAt = -1;
    Vector3 lastVelocity = body->velocity();
    for (int step = 0; step < runUpSteps + watchSteps; ++step) {
        input->Vertical = kHoldThrottle;
        engine.runFrame(dt);
        const Vector3 velocity = body->velocity();
        const float g = (velocity - lastVelocity).magnitude() / dt / kGravity;
        lastVelocity = velocity;
        if (touchedAt < 0) {
            if (g < kTouchG) {
                if (step >= runUpSteps) break;
                continue;
            }
            touchedAt = step;
            result.touched = true;
            result.keptShare = Vector3::dot(velocity, ahead) / speed;
        }
        result.peakG = std::max(result.peakG, g);
        const float nose = -std::asin(std::clamp(root.forward().y, -1.0f, 1.0f)) * kDegrees;
        result.noseDown = std::max(result.noseDown, nose);
        if (result.crashAt < 0.0f && bike.crashed) result.crashAt = static_cast<float>(step - touchedAt) * dt;
        if (step - touchedAt >= watchSteps) break;
    }
    return result;
}

}  // namespace lanesplit
