#include "scenes/ProvingGround.h"

#include <string>
#include <vector>

#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "platform/engine/Engine.h"
#include "outside/KeyboardRiderInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetStore.h"
#include "platform/scene/Transform.h"
#include "shell/ESThirdPersonCarmera.h"

namespace lanesplit {

namespace {

// ---- Ground, ramp and wall ----------------------------------------------------------------------

constexpr float kAsphaltFriction = 0.9f;  // body-on-ground Coulomb friction, dimensionless
// Kicker ramp left of the start line: a wedge rising along +z.
constexpr Vector3 kRampFoot{-20.0f, 0.0f, 40.0f};  // m, centre of its low edge
constexpr float kRampLength = 6.0f;                // m along z
constexpr float kRampHeight = 2.0f;                // m at its lip (18 degrees)
constexpr float kRampWidth = 4.0f;                 // m
// The wall: segments along z (a single box this long would make ray tests miss near it), each
// overlapping the next so that no seam can push a body along the wall instead of out of it; thick
// enough that a bike at top speed cannot pass through it within one physics step.
constexpr float kWallHeight = 3.0f;        // m
constexpr float kWallThickness = 4.0f;     // m
constexpr float kWallSegment = 50.0f;      // m between segment centres
constexpr float kWallOverlap = 2.0f;       // m each segment reaches into the next
constexpr float kWallFromZ = -100.0f;      // m
constexpr int kWallSegments = 24;          // up to z = 1100

// ---- The bike -----------------------------------------------------------------------------------

constexpr float kBikeMass = 220.0f;     // kg, bike and rider
constexpr float kWheelbase = 1.4f;      // m, axle to axle
constexpr float kWheelRadius = 0.32f;   // m
// The wheel colliders sit this far below the root, so the root (the rider's seat) rides high
// and a centre of mass raised to its stoppie height stands well above the ground.
constexpr float kAxleDrop = 0.35f;      // m
constexpr float kWheelMass = 15.0f;     // kg, for the wheel's spin inertia
constexpr float kWheelDamping = 0.25f;  // N m s: spin-damping torque per rad/s
constexpr float kSuspensionTravel = 0.2f;      // m
constexpr float kFrontSpring = 35000.0f;       // N/m
constexpr float kRearSpring = 40000.0f;        // N/m
constexpr float kSuspensionDamper = 3500.0f;   // N s/m
constexpr float kSuspensionTarget = 0.5f;      // 0 full extension .. 1 full compression
// Tyres: slip at the grip peak, peak grip (x load), slip where sliding starts, sliding grip (x load),
// stiffness. Along the wheel a high peak carries the drive and lets a stoppie start; the low sliding
// grip of a locked front wheel keeps a stoppie from flipping over at once.
constexpr WheelFrictionCurve kForwardGrip{0.4f, 1.6f, 0.8f, 1.05f, 1.0f};
constexpr WheelFrictionCurve kSidewaysGrip{0.2f, 1.2f, 0.5f, 0.9f, 1.0f};

// The bike's own scene values (authored before the set-up scales torque and brake).
// Just below what the rear tyre carries without spinning up.
constexpr float kEngineTorque = 25.0f;      // N m / 20: 500 N m on the rear wheel at full throttle
// Locks the front wheel at full brake; its per-step stoppie lift is this / 200000 m.
constexpr float kFrontBrakePower = 100.0f;  // N m / 30: 3000 N m on the front wheel at full brake
constexpr float kAirRes = 0.4f;  // 1/s: drag = |v| / (210 m/s) x this; about 185 km/h at 0.9 throttle
constexpr float kMaxEngineRPM = 10000.0f;  // rpm: up-shift search
constexpr float kEngineRedline = 10500.0f; // rpm: reads the maximum above it
constexpr float kMinEngineRPM = 5000.0f;   // rpm: down-shift search
// Wheel-to-engine ratios, lowest gear first; under full throttle (the driven wheel slipping a
// little) the up-shifts come at about 40, 60, 70, 90 and 125 km/h.
const std::vector<float> kGearRatios{24.0f, 18.0f, 13.5f, 10.1f, 7.6f, 5.7f};
constexpr float kCrashRollFrom = 60.0f;    // degrees of lean either way that count as fallen
constexpr float kCrashRollTo = 300.0f;     // degrees
// Wheelies settle near 30 degrees and a stoppie held for 1.5 s reaches about 20; a wall hit at
// 65 km/h or more throws the nose up past 55.
constexpr float kCrashPitchFrom = 55.0f;   // degrees nose down or up that count as flipped
constexpr float kCrashPitchTo = 305.0f;    // degrees
// Riding, the centre of mass hangs below the ground line: the bike stands and leans into turns
// like a pendulum without any balancing.
constexpr float kNormalCoM = -0.95f;       // m, marker height below the root
constexpr float kCrashedCoM = -0.25f;      // m: a fallen bike's real centre, so it lies down

// Body colliders: frame and tank between the wheels, and the fairing ahead of the handlebar,
// reaching just past the front tyre; none lies under a wheel centre, where the wheels' ground rays
// run. The fairing stands high, so a wall hit throws the bike over instead of stopping it.
constexpr Vector3 kFrameCentre{0.0f, -0.05f, 0.0f};   // m, root frame
constexpr Vector3 kFrameSize{0.35f, 0.5f, 1.2f};      // m
constexpr Vector3 kFairingCentre{0.0f, 0.3f, 0.9f};   // m, root frame
constexpr Vector3 kFairingSize{0.5f, 0.5f, 0.3f};     // m

Material& paint(Engine& engine, const std::string& name, Color color) {
    return engine.service<AssetStore>().create<Material>(name, color);
}

GameObject& visible(Engine& engine, const std::string& name, Transform* parent, Vector3 localPosition,
                    const std::string& meshName, Material& material) {
    GameObject& part = engine.scene().createObject(name, parent);
    part.transform().setLocalPosition(localPosition);
    Mesh& mesh = engine.service<AssetStore>().create<Mesh>(meshName, 1);
    part.addComponent<MeshFilter>([&](MeshFilter& filter) { filter.sharedMesh = &mesh; });
    part.addComponent<MeshRenderer>().setSharedMaterial(&material);
    return part;
}

void buildGround(Engine& engine) {
    GameObject& ground = visible(engine, "ground", nullptr, Vector3::zero(), "asphalt_pad",
                                 paint(engine, "asphalt", {0.2f, 0.2f, 0.22f, 1.0f}));
    ground.addComponent<PlaneCollider>([](PlaneCollider& plane) { plane.setFriction(kAsphaltFriction); });
}

void buildRamp(Engine& engine) {
    GameObject& ramp = visible(engine, "kicker ramp", nullptr, kRampFoot, "ramp", paint(engine, "concrete", Color::gray()));
    const float w = kRampWidth / 2.0f;
    const float l = kRampLength;
    const float h = kRampHeight;
    std::vector<Vector3> vertices{{-w, 0, 0}, {w, 0, 0}, {-w, 0, l}, {w, 0, l}, {-w, h, l}, {w, h, l}};
    std::vector<int> triangles{
        0, 4, 1, 1, 4, 5,  // riding surface
        2, 3, 4, 3, 5, 4,  // back face
        0, 2, 4, 1, 5, 3,  // sides
    };
    ramp.addComponent<MeshCollider>([&](MeshCollider& mesh) {
        mesh.setMesh(std::move(vertices), std::move(triangles));
        mesh.setFriction(kAsphaltFriction);
    });
}

void buildWall(Engine& engine) {
    Material& brick = paint(engine, "wall", {0.6f, 0.3f, 0.2f, 1.0f});
    GameObject& wall = engine.scene().createObject("wall");
    for (int i = 0; i < kWallSegments; ++i) {
        const Vector3 centre{ProvingGround::kWallFaceX + kWallThickness / 2.0f, kWallHeight / 2.0f,
                             kWallFromZ + kWallSegment * (static_cast<float>(i) + 0.5f)};
        GameObject& segment = visible(engine, "wall segment " + std::to_string(i), &wall.transform(), centre,
                                      "wall_segment", brick);
        segment.addComponent<BoxCollider>([](BoxCollider& box) {
            box.setSize({kWallThickness, kWallHeight, kWallSegment + kWallOverlap});
        });
    }
}

WheelCollider& buildWheel(Engine& engine, Transform& root, const std::string& name, float z, float spring,
                          GameObject*& mesh) {
    GameObject& object = engine.scene().createObject(name, &root);
    object.transform().setLocalPosition({0.0f, -kAxleDrop, z});
    WheelCollider& collider = object.addComponent<WheelCollider>([&](WheelCollider& wheel) {
        wheel.radius = kWheelRadius;
        wheel.suspensionDistance = kSuspensionTravel;
        wheel.suspensionSpring = {spring, kSuspensionDamper, kSuspensionTarget};
        wheel.mass = kWheelMass;
        wheel.wheelDampingRate = kWheelDamping;
        wheel.forwardFriction = kForwardGrip;
        wheel.sidewaysFriction = kSidewaysGrip;
    });
    // The visible wheel is the collider's first child; its own material copy shows the indicator.
    mesh = &visible(engine, name + " mesh", &object.transform(), Vector3::zero(), "wheel",
                    paint(engine, name + " tyre", Color::black()));
    return collider;
}

void buildBike(Engine& engine) {
    Scene& scene = engine.scene();
    GameObject& root = scene.createObject("bike");
    root.setTag("Player");
    root.transform().setPosition(ProvingGround::kStartPosition);
    Transform& frame = root.transform();

    Transform& marker = scene.createObject("CoM", &frame).transform();
    marker.setLocalPosition({0.0f, kNormalCoM, 0.0f});

    root.addComponent<BoxCollider>([](BoxCollider& box) {
        box.setCenter(kFrameCentre);
        box.setSize(kFrameSize);
    });
    GameObject& fairing = scene.createObject("fairing", &frame);
    fairing.transform().setLocalPosition(kFairingCentre);
    fairing.addComponent<BoxCollider>([](BoxCollider& box) { box.setSize(kFairingSize); });
    Material& bodywork = paint(engine, "bodywork", {0.8f, 0.1f, 0.1f, 1.0f});
    visible(engine, "bodywork", &frame, {0.0f, 0.0f, 0.0f}, "bike_body", bodywork);

    GameObject* frontMesh = nullptr;
    GameObject* rearMesh = nullptr;
    WheelCollider& front = buildWheel(engine, frame, "coll_front_wheel", kWheelbase / 2.0f, kFrontSpring, frontMesh);
    WheelCollider& rear = buildWheel(engine, frame, "coll_rear_wheel", -kWheelbase / 2.0f, kRearSpring, rearMesh);

    Material& metal = paint(engine, "metal", {0.7f, 0.7f, 0.75f, 1.0f});
    GameObject& swingArm = visible(engine, "swing arm", &frame, {0.0f, -0.3f, -0.15f}, "swing_arm", metal);
    GameObject& handlebar = visible(engine, "handlebar", &frame, {0.0f, 0.35f, 0.5f}, "handlebar", metal);
    visible(engine, "fork upper", &handlebar.transform(), {0.0f, -0.3f, 0.05f}, "fork_upper", metal);
    GameObject& forkLower = visible(engine, "fork lower", &handlebar.transform(), {0.0f, -0.6f, 0.1f}, "fork_lower", metal);

    root.addComponent<Rigidbody>([](Rigidbody& body) { body.setMass(kBikeMass); });
    root.addComponent<BikeController>([&](BikeController& bike) {
        bike.coll_frontWheel = &front;
        bike.coll_rearWheel = &rear;
        bike.meshFrontWheel = frontMesh;
        bike.meshRearWheel = rearMesh;
        bike.crashAngle01 = kCrashRollFrom;
        bike.crashAngle02 = kCrashRollTo;
        bike.crashAngle03 = kCrashPitchFrom;
        bike.crashAngle04 = kCrashPitchTo;
        bike.CoM = &marker;
        bike.normalCoM = kNormalCoM;
        bike.CoMWhenCrahsed = kCrashedCoM;
        bike.rearPendulumn = &swingArm.transform();
        bike.steeringWheel = &handlebar.transform();
        bike.suspensionFront_down = &forkLower.transform();
        bike.frontBrakePower = kFrontBrakePower;
        bike.EngineTorque = kEngineTorque;
        bike.airRes = kAirRes;
        bike.MaxEngineRPM = kMaxEngineRPM;
        bike.EngineRedline = kEngineRedline;
        bike.MinEngineRPM = kMinEngineRPM;
        bike.GearRatio = kGearRatios;
    });
}

}  // namespace

void ProvingGround::build(Engine& engine) {
    Scene& scene = engine.scene();
    buildGround(engine);
    buildRamp(engine);
    buildWall(engine);

    GameObject& scenario = scene.createObject("gameScenario");
    controlHub& record = scenario.addComponent<controlHub>();
    scenario.addComponent<KeyboardRiderInput>([&](KeyboardRiderInput& keyboard) { keyboard.record = &record; });
    buildBike(engine);

    GameObject& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition(kStartPosition + Vector3{0.0f, 2.0f, -6.0f});
    // Chase camera behind the bike. Linear following: the spherical path arcs about the world
    // origin, which swings wide here where the ride starts next to the origin.
    camera.addComponent<ESThirdPersonCarmera>([&](ESThirdPersonCarmera& chase) {
        chase.Target = scene.find("bike");
        chase._lerptype = ESThirdPersonCarmera::LerpType::Linear;
    });
}

}  // namespace lanesplit
