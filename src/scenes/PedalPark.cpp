#include "scenes/PedalPark.h"

#include <cmath>
#include <string>
#include <vector>

#include "bike/controlHub.h"
#include "outside/PedalRecordInput.h"
#include "outside/RoadLine.h"
#include "outside/WorldEdge.h"
#include "platform/engine/Engine.h"
#include "platform/gui/TextLabel.h"
#include "platform/outside/PedalChaseCamera.h"
#include "platform/outside/VehicleSelection.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneLink.h"
#include "platform/scene/Transform.h"
#include "rigs/PedalBikeRig.h"
#include "rigs/RigParts.h"
#include "scenes/BuiltInScenes.h"
#include "shell/KeyBoardShortCuts.h"
#include "shell/Speedometer.h"

namespace lanesplit {

namespace {

constexpr float kGroundFriction = 0.9f;  // body-on-ground Coulomb friction, dimensionless
// A second to pick a bike with 1 or 2 before the road bike is taken.
constexpr float kWaitForChoice = 1.0f;  // s
// Chase camera: behind and above the bike, closing most of the gap within a second.
constexpr float kCameraDistance = 4.0f;  // m
constexpr float kCameraHeight = 1.8f;    // m
constexpr float kCameraFollow = 4.0f;    // 1/s

// The parts both bikes share: a rider of 75 kg on a bike with 700c-sized wheels (r = 0.34 m) and
// a wheelbase of 1.0 m, the root at the bottom bracket 0.28 m above the ground.
PedalBikeTuning commonBike() {
    PedalBikeTuning bike;
    bike.tag = "Player";
    // The rider's weight sits high: the centre of mass 1.0 m above the ground, a little behind the
    // bottom bracket.
    bike.centerOfMass = {0.0f, 0.7f, -0.1f};    // m
    bike.inertiaTensor = {14.0f, 12.0f, 8.0f};  // kg m^2: pitch, yaw, roll about the centre of mass
    bike.angularDrag = 0.05f;                   // 1/s
    bike.colliders = {
        {"", {}, {0.0f, 0.3f, 0.0f}, {0.1f, 0.35f, 0.8f}, 0.6f, false, ""},         // frame, m
        {"rider", {0.0f, 0.95f, -0.15f}, {}, {0.4f, 0.8f, 0.4f}, 0.6f, false, ""},  // rider's body, m
    };
    bike.rearWheelPosition = {0.0f, 0.12f, -0.5f};  // m
    bike.frontWheelPosition = {0.0f, 0.12f, 0.5f};  // m
    WheelTuning wheel;
    wheel.radius = 0.34f;                                // m
    wheel.suspensionDistance = 0.08f;                    // m: tyre and fork give
    wheel.suspensionSpring = {30000.0f, 2000.0f, 0.5f};  // N/m, N s/m, 0 extended .. 1 compressed
    wheel.mass = 3.0f;                                   // kg, rim, tyre and, at the rear, the cassette
    // Hub bearings lose a few watts at speed (at 0.05 they took 60 W of the rider's 250 and held the
    // road bike to 31 km/h).
    wheel.wheelDampingRate = 0.005f;  // N m s per rad/s: hub bearings
    wheel.forwardFriction = {0.1f, 1.2f, 0.6f, 0.95f, 1.0f};
    wheel.sidewaysFriction = {0.12f, 1.1f, 0.6f, 0.85f, 1.0f};
    wheel.rollingResistance = 0.005f;  // x load x radius
    bike.rearWheel = wheel;
    bike.frontWheel = wheel;
    // The rider's balance: leans into a turn as far as it needs and lets go past 40 degrees. It
    // follows the turn's lateral acceleration over 0.3 s, firmly and well damped: over 0.1 s, at 25
    // N m a degree and 4 N m s, a steady 20 km/h turn weaved 0-22 degrees about once a second.
    bike.balance.leanStiffness = 60.0f;    // N m per degree of lean error
    bike.balance.leanDamping = 12.0f;      // N m per degree/s of roll rate
    bike.balance.maxTorque = 500.0f;       // N m
    bike.balance.releaseLean = 40.0f;      // degrees
    bike.balance.releasePitch = 25.0f;     // degrees
    bike.balance.lateralSmoothing = 0.3f;  // s
    bike.balance.slideDeadband = 12.0f;    // degrees
    bike.balance.slideStiffness = 30.0f;   // N m per degree beyond the dead band
    bike.maxCrankTorque = 80.0f;           // N m: a hard push from standstill
    bike.maxCadence = 140.0f;              // crank rpm
    bike.shiftUpCadence = 95.0f;           // crank rpm
    bike.shiftDownCadence = 60.0f;         // crank rpm
    bike.shiftInterval = 0.5f;             // s
    bike.brakeTorque = 150.0f;             // N m per wheel: about 0.5 g with both levers (at 165 the
                                           // bike pitches over its front wheel; 90 gave 0.4 g)
    bike.maxSteerAngle = 25.0f;            // degrees
    bike.highSpeedSteerAngle = 4.0f;       // degrees at steerLimitSpeed
    bike.steerLimitSpeed = 12.0f;          // m/s
    bike.crashAngle = 55.0f;               // degrees from upright
    bike.crashSpeed = 6.0f;                // m/s of closing speed
    bike.crankLength = 0.17f;              // m
    bike.tyreColor = Color::black();
    bike.riderColor = {0.2f, 0.2f, 0.25f, 1.0f};
    return bike;
}

GameObject& visible(Engine& engine, const std::string& name, Vector3 position, const char* mesh, Color color,
                    Vector3 size = Vector3::one(), Vector3 center = Vector3::zero()) {
    return RigParts::visible(engine.scene(), name, nullptr, position, mesh, name, color, size, center);
}

// Drawn sizes of the flat ground paint, m: the lawn to the horizon, paths a centimetre thin.
constexpr Vector3 kLawnSize{600.0f, 0.02f, 600.0f};
constexpr float kPaintThickness = 0.01f;            // m
constexpr float kLoopRadius = 15.0f;                // m, middle of the loop path
constexpr float kLoopWidth = 4.0f;                  // m
constexpr Vector3 kLoopCentre{25.0f, 0.0f, 60.0f};  // m
// The road rider rides round the loop path, a point every kRoadPointSpacing.
constexpr float kRoadPointSpacing = 3.0f;        // m
constexpr float kRoadWheelbase = 1.0f;           // m, the road bike's
constexpr float kRoadCruise = 15.0f;             // km/h
constexpr float kRoadCornerAcceleration = 2.0f;  // m/s^2 sideways in the bends
constexpr float kRoadBraking = 3.0f;             // m/s^2
constexpr float kRoadFollowGap = 5.0f;           // m
constexpr float kRoadMaxThrottle = 1.0f;         // of the record's Vertical
constexpr float kRoadSpeedGain = 0.2f;           // Vertical per km/h
constexpr float kRoadBrakeMargin = 3.0f;         // km/h over the plan before braking
constexpr float kRoadBrakeMin = 0.3f;            // of the lever
constexpr float kRoadBrakeRest = 0.5f;           // s
constexpr float kRoadMaxBrake = 1.0f;            // of the lever
constexpr float kRoadLookAheadTime = 1.0f;       // s
constexpr float kRoadMinLookAhead = 4.0f;        // m
constexpr float kRoadMaxLookAhead = 12.0f;       // m
constexpr float kRoadSteerTrim = 0.5f;           // Horizontal per second per radian
constexpr float kRoadSensorHeight = 0.5f;        // m above the vehicle's root
constexpr float kRoadSensorStart = 1.2f;         // m ahead of the root
constexpr float kRoadCrashWait = 2.0f;           // s
constexpr float kRoadTippedAngle = 50.0f;        // degrees
constexpr float kWorldFloor = -50.0f;            // m: below it a body is out of the world
constexpr float kWorldEdgeInterval = 0.5f;       // s between two looks

void buildGround(Engine& engine) {
    const Color grass{0.25f, 0.55f, 0.2f, 1.0f};
    GameObject& lawn =
        visible(engine, "lawn", Vector3::zero(), "lawn", grass, kLawnSize, {0.0f, -kLawnSize.y / 2.0f, 0.0f});
    lawn.addComponent<PlaneCollider>([](PlaneCollider& plane) { plane.setFriction(kGroundFriction); });
    // The paths are paint on the lawn: the main path north past the ramp, a cross path and a loop.
    const Color paving{0.55f, 0.52f, 0.48f, 1.0f};
    visible(engine, "main path", {0.0f, 0.0f, 40.0f}, "path_strip_4x100", paving, {4.0f, kPaintThickness, 100.0f});
    visible(engine, "cross path", {0.0f, 0.0f, 60.0f}, "path_strip_80x4", paving, {80.0f, kPaintThickness, 4.0f});
    // The loop: a paved disc with the lawn inside it drawn over it.
    const float outer = 2.0f * kLoopRadius + kLoopWidth;
    const float inner = 2.0f * kLoopRadius - kLoopWidth;
    visible(engine, "loop path", {25.0f, 0.0f, 60.0f}, "path_loop_cylinder", paving, {outer, kPaintThickness, outer});
    visible(engine, "loop lawn", {25.0f, kPaintThickness, 60.0f}, "loop_lawn_cylinder", grass,
            {inner, kPaintThickness, inner});
}

void buildRamp(Engine& engine) {
    GameObject& ramp = visible(engine, "kicker ramp", PedalPark::kRampFoot, "ramp", {0.6f, 0.45f, 0.3f, 1.0f});
    const float w = PedalPark::kRampWidth / 2.0f;
    const float l = PedalPark::kRampLength;
    const float h = PedalPark::kRampHeight;
    std::vector<Vector3> vertices{{-w, 0, 0}, {w, 0, 0}, {-w, 0, l}, {w, 0, l}, {-w, h, l}, {w, h, l}};
    std::vector<int> triangles{
        0, 4, 1, 1, 4, 5,  // riding surface
        2, 3, 4, 3, 5, 4,  // back face
        0, 2, 4, 1, 5, 3,  // sides
    };
    ramp.addComponent<MeshCollider>([&](MeshCollider& mesh) {
        mesh.setMesh(std::move(vertices), std::move(triangles));
        mesh.setFriction(kGroundFriction);
    });
}

}  // namespace

PedalBikeTuning PedalPark::roadBike() {
    PedalBikeTuning bike = commonBike();
    bike.name = kRoadBikeName;
    bike.mass = 83.0f;  // kg: an 8 kg road bike and its rider
    // Rear-wheel turns per crank turn, a 50/34 compact over an 11-28 cassette, lowest gear first.
    bike.gearRatios = {1.21f, 1.42f, 1.70f, 2.00f, 2.38f, 2.78f, 3.33f, 3.85f, 4.55f};
    bike.riderPower = 250.0f;  // W
    bike.dragArea = 0.32f;     // m^2: on the hoods
    bike.frameColor = {0.8f, 0.1f, 0.1f, 1.0f};
    return bike;
}

PedalBikeTuning PedalPark::mountainBike() {
    PedalBikeTuning bike = commonBike();
    bike.name = kMountainBikeName;
    bike.mass = 90.0f;  // kg: a 15 kg mountain bike and its rider
    // A 32-tooth ring over a 10-51 cassette.
    bike.gearRatios = {0.63f, 0.76f, 0.91f, 1.07f, 1.28f, 1.52f, 1.88f, 2.29f, 2.67f, 3.20f};
    bike.riderPower = 230.0f;  // W
    bike.dragArea = 0.45f;     // m^2: upright
    // Knobbly tyres: more grip across, more rolling resistance, softer.
    bike.rearWheel.rollingResistance = 0.012f;
    bike.frontWheel.rollingResistance = 0.012f;
    bike.rearWheel.sidewaysFriction = {0.14f, 1.2f, 0.6f, 0.95f, 1.0f};
    bike.frontWheel.sidewaysFriction = {0.14f, 1.2f, 0.6f, 0.95f, 1.0f};
    bike.rearWheel.suspensionDistance = 0.12f;   // m
    bike.frontWheel.suspensionDistance = 0.12f;  // m
    bike.frameColor = {0.1f, 0.4f, 0.8f, 1.0f};
    return bike;
}

void PedalPark::build(Engine& engine) {
    Scene& scene = engine.scene();
    // First, so the record's inputs are in before anything reads them in a frame.
    GameObject& scenario = scene.createObject(controlHub::kObjectName);
    controlHub& record = scenario.addComponent<controlHub>();
    scenario.addComponent<PedalRecordInput>([&](PedalRecordInput& input) { input.record = &record; });
    buildGround(engine);
    buildRamp(engine);

    const PedalBikeRig road = PedalBikeRig::build(scene, roadBike(), kStartPosition);
    const PedalBikeRig mountain = PedalBikeRig::build(scene, mountainBike(), kStartPosition);

    scene.createObject("world edge").addComponent<WorldEdge>([&](WorldEdge& edge) {
        edge.floor = kWorldFloor;
        edge.player = road.root;
        edge.restartPosition = kStartPosition;
        edge.checkInterval = kWorldEdgeInterval;
    });
    scene.createObject("road line").addComponent<RoadLine>([&](RoadLine& line) {
        const int points = static_cast<int>(std::ceil(2.0f * 3.14159265f * kLoopRadius / kRoadPointSpacing));
        for (int i = 0; i < points; ++i) {
            // Anticlockwise seen from above, as the loop is met from the main path.
            const float a = -2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(points);
            line.points.push_back(kLoopCentre + Vector3{std::cos(a), 0.0f, std::sin(a)} * kLoopRadius);
        }
        line.closed = true;
        line.vehicle = &road.root->transform();
        line.cruiseSpeed = kRoadCruise;
        line.cornerAcceleration = kRoadCornerAcceleration;
        line.braking = kRoadBraking;
        line.followGap = kRoadFollowGap;
        line.wheelbase = kRoadWheelbase;
        line.steerAtRest = roadBike().maxSteerAngle;
        line.steerAtSpeed = roadBike().highSpeedSteerAngle;
        line.steerLimitSpeed = roadBike().steerLimitSpeed * 3.6f;  // km/h
        line.maxThrottle = kRoadMaxThrottle;
        line.speedGain = kRoadSpeedGain;
        line.brakeMargin = kRoadBrakeMargin;
        line.brakeMin = kRoadBrakeMin;
        line.brakeRest = kRoadBrakeRest;
        line.maxBrake = kRoadMaxBrake;
        line.brakeGrip = 0.0f;          // the full lever in bends too
        line.rearBrakeSideways = 0.0f;  // the front brake alone
        line.lookAheadTime = kRoadLookAheadTime;
        line.minLookAhead = kRoadMinLookAhead;
        line.maxLookAhead = kRoadMaxLookAhead;
        line.steerTrim = kRoadSteerTrim;
        line.sensorHeight = kRoadSensorHeight;
        line.sensorStart = kRoadSensorStart;
        line.crashWait = kRoadCrashWait;
        line.tippedAngle = kRoadTippedAngle;
    });

    GameObject& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition(kStartPosition + Vector3{0.0f, kCameraHeight, -kCameraDistance});
    camera.addComponent<Camera>();
    PedalChaseCamera& chase = camera.addComponent<PedalChaseCamera>([](PedalChaseCamera& c) {
        c.distance = kCameraDistance;
        c.height = kCameraHeight;
        c.followRate = kCameraFollow;
    });

    GameObject& hud = scene.createObject("hud");
    // Speed and gear at the screen's bottom right, GUI pixels from that corner.
    auto label = [&](const char* name, Rect at) {
        return &scene.createObject(name, &hud.transform()).addComponent<TextLabel>([&](TextLabel& text) {
            text.fontSize = 24;  // points
            text.anchor = {1.0f, 1.0f};
            text.rect = at;
        });
    };
    TextLabel* mph = label("mph", {-180.0f, -90.0f, 170.0f, 36.0f});
    TextLabel* gear = label("gear", {-180.0f, -50.0f, 170.0f, 36.0f});
    hud.addComponent<Speedometer>([&](Speedometer& speedometer) {
        speedometer.mph = mph;
        speedometer.gear = gear;
    });

    KeyBoardShortCuts& shortcuts = scene.createObject("shortcuts").addComponent<KeyBoardShortCuts>();
    VehicleSelection& selection =
        scene.createObject("vehicle selection").addComponent<VehicleSelection>([&](VehicleSelection& s) {
            s.vehicles = {road.root, mountain.root};
            s.defaultChoice = 0;
            s.waitForChoice = kWaitForChoice;
            s.chaseCamera = &chase;
        });
    (void)shortcuts;
    selection.gameObject().addComponent<SceneLink>(
        [](SceneLink& link) { link.link = BuiltInScenes::kVehicleChoiceLink; });
}

}  // namespace lanesplit
