#include "app/WallHit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

WallHit::Result WallHit::run(const SceneSource& scene, float kmh, float offSquare) {
    Engine engine;
    scene.registerIn(engine);
    engine.random().setSeed(1);
    if (scene.loadNow(engine)) return {};
    for (KeyboardRiderInput* keyboard : engine.scene().findObjectsOfType<KeyboardRiderInput>()) {
        keyboard->setEnabled(false);
    }
    BikeController* bike = engine.scene().findObjectOfType<BikeController>();
    if (!bike) return {};
    return hit(engine, *bike, kmh, offSquare);
}

WallHit::Result WallHit::run(const BikeTuning& tuning, float kmh, float offSquare) {
    Engine engine;
    Scene& scene = engine.scene();
    scene.createObject("road").addComponent<PlaneCollider>([](PlaneCollider& p) { p.setFriction(kRoadFriction); });
    scene.createObject("gameScenario").addComponent<controlHub>();
    // Hung with its wheels just touching the road at full extension.
    const WheelTuning& wheel = tuning.frontWheel;
    const float height = -tuning.frontWheelPosition.y + wheel.radius + wheel.suspensionDistance;
    BikeRig rig = BikeRig::build(scene, tuning, {0.0f, height, 0.0f});
    return hit(engine, *rig.controller, kmh, offSquare);
}

WallHit::Result WallHit::hit(Engine& engine, BikeController& bike, float kmh, float offSquare) {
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
    // Turned about the point where the path meets its face, so the run-up is the same.
    const Quaternion turn = Quaternion::angleAxis(offSquare, Vector3::up());
    const Vector3 face{start.x + ahead.x * kRunUp, 0.0f, start.z + ahead.z * kRunUp};
    const Vector3 normal = turn * ahead;
    block.transform().setPositionAndRotation(
        {face.x + normal.x * (toCentre - kRunUp), kBlockHeight / 2.0f, face.z + normal.z * (toCentre - kRunUp)},
        Quaternion::lookRotation(normal));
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

namespace {

std::string hitText(const WallHit::Result& hit) {
    if (!hit.touched) return "never reached the wall";
    char crash[32] = "no crash";
    if (hit.crashAt >= 0.0f) std::snprintf(crash, sizeof crash, "crash at %.2f s", hit.crashAt);
    char buffer[160];
    std::snprintf(buffer, sizeof buffer,
                  "%s, nose down %.0f deg, peak %.0f g, %.0f%% of the speed kept through the first step", crash,
                  hit.noseDown, hit.peakG, hit.keptShare * 100.0f);
    return buffer;
}

bool crashedInTime(const WallHit::Result& hit) { return hit.touched && hit.crashAt >= 0.0f && hit.crashAt < kWatch; }

}  // namespace

std::vector<HandlingManoeuvres::Row> WallHit::rows(const SceneSource& scene) {
    std::vector<HandlingManoeuvres::Row> rows;
    // A motorcycle ridden head on into a wall or a car's side from about 50 km/h up (the impact
    // tests of ISO 13232 run 48 km/h) stops its front wheel against it while the bike and rider
    // behind carry on: the rear rises and the bike pitches over its front wheel, or falls to its
    // side, within a fraction of a second. The front stops over the tyre's and fork's crush, about
    // 0.1-0.2 m, not in one step.
    for (const float kmh : {60.0f, 100.0f, 140.0f}) {
        const Result hit = run(scene, kmh);
        char manoeuvre[80];
        std::snprintf(manoeuvre, sizeof manoeuvre, "Head on into a wall at %.0f km/h", kmh);
        rows.push_back({manoeuvre, hitText(hit), "crash within 1 s", crashedInTime(hit)});
    }
    // A hit a little off square glances the front aside as well as stopping it; from the same
    // speeds a real bike goes down as surely.
    for (const float offSquare : {10.0f, 20.0f}) {
        std::string glances;
        bool allCrashed = true;
        for (const float kmh : {60.0f, 100.0f}) {
            const Result hit = run(scene, kmh, offSquare);
            allCrashed = allCrashed && crashedInTime(hit);
            char speed[32];
            std::snprintf(speed, sizeof speed, "%.0f km/h: ", kmh);
            glances += (glances.empty() ? "" : "; ") + std::string(speed) + hitText(hit);
        }
        char manoeuvre[80];
        std::snprintf(manoeuvre, sizeof manoeuvre, "Into a wall %.0f deg off square at 60 and 100 km/h", offSquare);
        rows.push_back({manoeuvre, glances, "crash within 1 s", allCrashed});
    }
    return rows;
}

}  // namespace lanesplit
