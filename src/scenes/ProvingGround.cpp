#include "scenes/ProvingGround.h"

#include <string>
#include <vector>

#include "bike/controlHub.h"
#include "platform/engine/Engine.h"
#include "outside/KeyboardRiderInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetStore.h"
#include "platform/scene/Transform.h"
#include "rigs/BikeRig.h"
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

constexpr float kWheelbase = 1.4f;      // m, axle to axle
// The wheel colliders sit this far below the root, so the root (the rider's seat) rides high
// and a centre of mass raised to its stoppie height stands well above the ground.
constexpr float kAxleDrop = 0.35f;      // m

BikeTuning tunedBike() {
    BikeTuning bike;
    bike.name = "bike";
    bike.tag = "Player";
    bike.mass = 220.0f;       // kg, bike and rider
    bike.drag = 0.0f;         // 1/s: the controller's air resistance does the work
    bike.angularDrag = 0.05f; // 1/s
    // Body colliders: frame and tank between the wheels, and the fairing ahead of the handlebar,
    // reaching just past the front tyre; none lies under a wheel centre, where the wheels' ground
    // rays run. The fairing stands high, so a wall hit throws the bike over instead of stopping it.
    bike.colliders = {
        {"", {}, {0.0f, -0.05f, 0.0f}, {0.35f, 0.5f, 1.2f}, 0.6f, false, ""},          // frame, m
        {"fairing", {0.0f, 0.3f, 0.9f}, {}, {0.5f, 0.5f, 0.3f}, 0.6f, false, ""},      // m
    };

    bike.frontWheelPosition = {0.0f, -kAxleDrop, kWheelbase / 2.0f};  // m
    bike.rearWheelPosition = {0.0f, -kAxleDrop, -kWheelbase / 2.0f};  // m
    // Tyres: slip at the grip peak, peak grip (x load), slip where sliding starts, sliding grip
    // (x load), stiffness. Along the wheel a high peak carries the drive and lets a stoppie start;
    // the low sliding grip of a locked front wheel keeps a stoppie from flipping over at once.
    WheelTuning wheel;
    wheel.radius = 0.32f;                 // m
    wheel.suspensionDistance = 0.2f;      // m
    wheel.suspensionSpring = {35000.0f, 3500.0f, 0.5f};  // N/m, N s/m, 0 full extension .. 1 full compression
    wheel.mass = 15.0f;                   // kg, for the wheel's spin inertia
    wheel.wheelDampingRate = 0.25f;       // N m s: spin-damping torque per rad/s
    wheel.forwardFriction = {0.4f, 1.6f, 0.8f, 1.05f, 1.0f};
    wheel.sidewaysFriction = {0.2f, 1.2f, 0.5f, 0.9f, 1.0f};
    bike.frontWheel = wheel;
    bike.rearWheel = wheel;
    bike.rearWheel.suspensionSpring.spring = 40000.0f;  // N/m

    bike.bodyworkPosition = {0.0f, 0.0f, 0.0f};      // m
    bike.swingArmPosition = {0.0f, -0.3f, -0.15f};   // m
    bike.handlebarPosition = {0.0f, 0.35f, 0.5f};    // m
    bike.forkUpperPosition = {0.0f, -0.3f, 0.05f};   // m, handlebar frame
    bike.forkLowerPosition = {0.0f, -0.6f, 0.1f};    // m, handlebar frame
    bike.bodyworkColor = {0.8f, 0.1f, 0.1f, 1.0f};
    bike.metalColor = {0.7f, 0.7f, 0.75f, 1.0f};
    bike.tyreColor = Color::black();

    bike.crashAngle01 = 60.0f;   // degrees of lean either way that count as fallen
    bike.crashAngle02 = 300.0f;  // degrees
    // Wheelies settle near 30 degrees and a stoppie held for 1.5 s reaches about 20; a wall hit at
    // 65 km/h or more throws the nose up past 55.
    bike.crashAngle03 = 55.0f;   // degrees nose down or up that count as flipped
    bike.crashAngle04 = 305.0f;  // degrees
    // Riding, the centre of mass hangs below the ground line: the bike stands and leans into turns
    // like a pendulum without any balancing.
    bike.normalCoM = -0.95f;       // m, marker height below the root
    bike.CoMWhenCrahsed = -0.25f;  // m: a fallen bike's real centre, so it lies down
    // The bike's own scene values (authored before the set-up scales torque and brake).
    // Locks the front wheel at full brake; its per-step stoppie lift is this / 200000 m.
    bike.frontBrakePower = 100.0f;  // N m / 30: 3000 N m on the front wheel at full brake
    // Just below what the rear tyre carries without spinning up.
    bike.EngineTorque = 25.0f;      // N m / 20: 500 N m on the rear wheel at full throttle
    bike.airRes = 0.4f;  // 1/s: drag = |v| / (210 m/s) x this; about 185 km/h at 0.9 throttle
    bike.MaxEngineRPM = 10000.0f;   // rpm: up-shift search
    bike.EngineRedline = 10500.0f;  // rpm: reads the maximum above it
    bike.MinEngineRPM = 5000.0f;    // rpm: down-shift search
    // Wheel-to-engine ratios, lowest gear first; under full throttle (the driven wheel slipping a
    // little) the up-shifts come at about 40, 60, 70, 90 and 125 km/h.
    bike.GearRatio = {24.0f, 18.0f, 13.5f, 10.1f, 7.6f, 5.7f};
    return bike;
}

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

}  // namespace

BikeTuning ProvingGround::bikeTuning() { return tunedBike(); }

void ProvingGround::build(Engine& engine) {
    Scene& scene = engine.scene();
    buildGround(engine);
    buildRamp(engine);
    buildWall(engine);

    GameObject& scenario = scene.createObject("gameScenario");
    controlHub& record = scenario.addComponent<controlHub>();
    scenario.addComponent<KeyboardRiderInput>([&](KeyboardRiderInput& keyboard) { keyboard.record = &record; });
    BikeRig::build(scene, bikeTuning(), kStartPosition);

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
