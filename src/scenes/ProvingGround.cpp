#include "scenes/ProvingGround.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "outside/RoadLine.h"
#include "outside/WorldEdge.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetStore.h"
#include "platform/scene/Transform.h"
#include "rider/AutoBatch.h"
#include "rider/ShadowDistance.h"
#include "rigs/BikeEffectsRig.h"
#include "rigs/BikeRig.h"
#include "shell/CameraDragOrbit.h"
#include "shell/ESThirdPersonCarmera.h"

namespace lanesplit {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// ---- Ground, ramp and wall ----------------------------------------------------------------------

// RMB drag: degrees the view turns about the bike per unit of "Mouse X" (0.1 a pixel dragged).
constexpr float kDragDegreesPerUnit = 3.0f;
constexpr float kAsphaltFriction = 0.9f;  // body-on-ground Coulomb friction, dimensionless
// Kicker ramp left of the start line: a wedge rising along +z.
constexpr Vector3 kRampFoot{-20.0f, 0.0f, 40.0f};  // m, centre of its low edge
constexpr float kRampLength = 6.0f;                // m along z
constexpr float kRampHeight = 2.0f;                // m at its lip (18 degrees)
constexpr float kRampWidth = 4.0f;                 // m
// The wall: segments along z (a single box this long would make ray tests miss near it), each
// overlapping the next so that no seam can push a body along the wall instead of out of it; thick
// enough that a bike at top speed cannot pass through it within one physics step.
constexpr float kWallHeight = 3.0f;     // m
constexpr float kWallThickness = 4.0f;  // m
constexpr float kWallSegment = 50.0f;   // m between segment centres
constexpr float kWallOverlap = 2.0f;    // m each segment reaches into the next
constexpr float kWallFromZ = -100.0f;   // m
constexpr int kWallSegments = 24;       // up to z = 1100
constexpr Vector3 kWallSegmentSize{kWallThickness, kWallHeight, kWallSegment + kWallOverlap};  // m
// The drawn pad of the (endless) ground plane: a thin slab whose top is the plane.
// The road rider's line: an oval left of the start line, clear of the ramp and the wall, its
// straights along z with bends of kRoadBendRadius at each end.
constexpr float kRoadStraight = 800.0f;          // m, from z = 0
constexpr float kRoadBendRadius = 150.0f;        // m
constexpr float kRoadPointSpacing = 20.0f;       // m between the line's points
constexpr float kRoadCruise = 200.0f;            // km/h on the straights
constexpr float kRoadCornerAcceleration = 4.0f;  // m/s^2 sideways
constexpr float kRoadBraking = 5.0f;             // m/s^2
constexpr float kRoadFollowGap = 12.0f;          // m
// The road rider on this bike.
constexpr float kRiderMaxThrottle = 0.9f;        // below the boost
constexpr float kRiderSpeedGain = 0.1f;          // Vertical per km/h
constexpr float kRiderBrakeMargin = 5.0f;        // km/h over the plan before braking
constexpr float kRiderBrakeMin = 0.3f;           // of the lever
constexpr float kRiderBrakeRest = 1.0f;          // s: the fork's spring back to stiff after the brake
constexpr float kRiderMaxBrake = 0.8f;           // of the lever upright
constexpr float kRiderBrakeGrip = 10.0f;         // m/s^2: the tyres' grip the brakes share with a bend
constexpr float kRiderRearBrakeSideways = 2.0f;  // m/s^2
constexpr float kRiderLookAheadTime = 1.2f;      // s
constexpr float kRiderMinLookAhead = 6.0f;       // m
constexpr float kRiderMaxLookAhead = 70.0f;      // m
constexpr float kRiderWheelbase = 1.9f;          // m, axle to axle
constexpr float kRiderYawRateGain = 3.0f;        // steering per unit of yaw-rate shortfall: more rocks the short bike
constexpr float kRiderWeightShift = 15.0f;       // HorizontalMassShift per 1/m of bend: half in the tight bends
constexpr float kRiderSteerTrim = 0.5f;          // Horizontal per second per radian
constexpr float kRiderSensorHeight = 0.1f;       // m above the root: about 0.8 m above the road
constexpr float kRiderSensorStart = 2.0f;        // m ahead of the root, past the front wheel
constexpr float kRiderCrashWait = 2.0f;          // s
constexpr float kRiderTippedAngle = 60.0f;       // degrees
// The world's floor, well below the pad: whatever falls past it is out of the world.
constexpr float kWorldFloor = -50.0f;                // m
constexpr float kWorldEdgeInterval = 0.5f;           // s between two looks for fallen bodies
constexpr Vector3 kPadSize{3000.0f, 0.1f, 3000.0f};  // m
constexpr Vector3 kPadCenter{0.0f, -0.05f, 0.0f};    // m
// The rider drawn on the bike (no physics of its own), in the bike's root frame: a torso leaning
// forward over the tank, the helmet ahead of it, arms from the shoulders to the handlebar's grips,
// thighs along the tank and shins down to the foot pegs. Joints are given for the right side (+x);
// the left mirrors them.
constexpr Vector3 kRiderTorsoAt{0.0f, 0.5f, -0.08f};    // m, middle of the torso
constexpr Vector3 kRiderTorsoSize{0.4f, 0.62f, 0.28f};  // m
constexpr float kRiderTorsoLean = 35.0f;                // degrees forward from upright
constexpr Vector3 kRiderHeadAt{0.0f, 0.92f, 0.2f};      // m, middle of the helmet
constexpr Vector3 kRiderHeadSize{0.3f, 0.3f, 0.32f};    // m
constexpr Vector3 kRiderShoulder{0.2f, 0.72f, 0.1f};    // m
constexpr Vector3 kRiderElbow{0.27f, 0.55f, 0.3f};      // m
constexpr Vector3 kRiderHand{0.3f, 0.38f, 0.48f};       // m, on the grip
constexpr Vector3 kRiderHip{0.13f, 0.25f, -0.2f};       // m
constexpr Vector3 kRiderKnee{0.2f, 0.22f, 0.25f};       // m
constexpr Vector3 kRiderFoot{0.17f, -0.2f, 0.0f};       // m, on the peg
constexpr float kRiderArmThickness = 0.1f;              // m
constexpr float kRiderLegThickness = 0.14f;             // m
constexpr Color kRiderSuit{0.1f, 0.25f, 0.6f, 1.0f};
constexpr Color kRiderHelmet{0.95f, 0.95f, 0.95f, 1.0f};

// ---- The bike -----------------------------------------------------------------------------------

// Axles against the root (the seat): the wheelie handling puts the boost marker 2 - wheelbase / 1.4
// behind the root and the stoppie handling caps the marker mass / 1100 + 0.2 ahead of it, so the
// rear axle lies far enough behind the root that the first still lies ahead of it, and the second
// well behind the front one. On this 1.7 m wheelbase (a sport bike's 1.4-1.5 m is too short for
// the boost marker) the riding centre carries 56 % of the weight on the front, as a sport bike
// with its rider does, and under braking the load moves far enough onto the front that the rear
// brake adds little.
constexpr float kFrontAxleZ = 0.75f;  // m ahead of the root
constexpr float kRearAxleZ = 0.95f;   // m behind the root
// The wheel colliders sit this far below the root: the root rides 0.82 m above the ground and the
// riding centre of mass 0.62 m, where a sport bike with its rider has it: the load moves onto the
// front under braking and the stoppie handling's raised marker lets the rear lift at full lever.
constexpr float kAxleDrop = 0.45f;  // m

BikeTuning tunedBike() {
    BikeTuning bike;
    bike.name = "bike";
    bike.tag = "Player";
    bike.mass = 195.0f;        // kg, bike and rider
    bike.drag = 0.0f;          // 1/s: the controller's air resistance does the work
    bike.angularDrag = 0.05f;  // 1/s
    // Principal moments about the centre of mass (x pitch, y yaw, z roll), kg m^2: a sport bike
    // with its rider, more than the two boxes alone would give.
    // The pitch moment is what keeps a boost wheelie slow enough to bring down with the throttle.
    bike.inertiaTensor = {70.0f, 30.0f, 14.0f};
    // Body colliders: frame and tank between the wheels, and the fairing up over the front wheel,
    // ending above its axle, a tyre's radius short of the tyre's front; none lies over a wheel
    // centre, where the wheels' ground rays run. A wall head on meets the front tyre first, at axle
    // height below the centre of mass: the front stops and the bike pitches over it (a fairing
    // reaching past the tyre would take the blow above the centre of mass and stop the bike dead,
    // upright).
    bike.colliders = {
        {"", {}, {0.0f, -0.15f, 0.0f}, {0.35f, 0.4f, 1.1f}, 0.6f, false, ""},                     // frame, m
        {"fairing", {0.0f, 0.1f, kFrontAxleZ - 0.15f}, {}, {0.5f, 0.4f, 0.3f}, 0.6f, false, ""},  // m
    };

    bike.frontWheelPosition = {0.0f, -kAxleDrop, kFrontAxleZ};  // m
    bike.frontTyreNose = 0.12f;                                 // m: 0.24 m clear of the road at rest
    bike.rearWheelPosition = {0.0f, -kAxleDrop, -kRearAxleZ};   // m
    // Tyres: slip at the grip peak, peak grip (x load), slip where sliding starts, sliding grip
    // (x load), stiffness. Sport road tyres on dry asphalt peak at 1.1-1.3 near 10 % slip (and
    // 7 degrees of side slip) and slide locked at about three quarters of that.
    WheelTuning wheel;
    wheel.radius = 0.32f;             // m
    wheel.suspensionDistance = 0.2f;  // m
    wheel.mass = 12.0f;               // kg, for the wheel's spin inertia
    wheel.wheelDampingRate = 0.25f;   // N m s: spin-damping torque per rad/s
    wheel.forwardFriction = {0.1f, 1.3f, 1.0f, 0.95f, 1.0f};
    wheel.sidewaysFriction = {0.12f, 1.2f, 0.6f, 0.9f, 1.0f};
    wheel.rollingResistance = 0.015f;  // x load x radius: a road tyre's, so a coasting bike stops
    bike.frontWheel = wheel;
    // Springs sag each wheel about 5 cm under its half of the weight.
    bike.frontWheel.suspensionSpring = {25000.0f, 2500.0f, 0.5f};  // N/m, N s/m, 0 extended .. 1 compressed
    bike.rearWheel = wheel;
    bike.rearWheel.suspensionSpring = {22000.0f, 2500.0f, 0.5f};  // N/m, N s/m, 0 extended .. 1 compressed
    // The rear wheel's spin inertia carries the chain and gearbox too, kg: it spins up under a
    // sudden boost slowly enough for the load to come onto it.
    bike.rearWheel.mass = 20.0f;
    // The wider rear tyre grips more along the wheel, as a sport rear does under power: the
    // drive's torque, the same in every gear, stays under its peak from a standstill once the
    // load has moved onto it (the deflection grip carries it off the line). Locked it slides at
    // 0.75, a road tyre's sliding grip.
    bike.rearWheel.forwardFriction = {0.1f, 1.7f, 1.0f, 0.75f, 1.0f};
    bike.rearWheel.sidewaysFriction = {0.12f, 1.2f, 0.5f, 0.75f, 1.0f};

    bike.bodyworkPosition = {0.0f, 0.0f, 0.0f};     // m
    bike.swingArmPosition = {0.0f, -0.3f, -0.15f};  // m
    bike.handlebarPosition = {0.0f, 0.35f, 0.5f};   // m
    bike.forkUpperPosition = {0.0f, -0.3f, 0.05f};  // m, handlebar frame
    bike.forkLowerPosition = {0.0f, -0.6f, 0.1f};   // m, handlebar frame
    bike.bodyworkColor = {0.8f, 0.1f, 0.1f, 1.0f};
    bike.metalColor = {0.7f, 0.7f, 0.75f, 1.0f};
    bike.tyreColor = Color::black();

    // Balance: rolls the bike towards atan(lateral acceleration / g) while both wheels are down
    // and it leans less than the release angle, short of the roll crash window; a rear stepping
    // out more than the dead band is turned back towards the direction of travel.
    bike.balance.leanStiffness = 60.0f;    // N m per degree of lean error
    bike.balance.leanDamping = 8.0f;       // N m per degree/s of roll rate
    bike.balance.maxTorque = 2000.0f;      // N m
    bike.balance.releaseLean = 50.0f;      // degrees: beyond it the bike falls by itself
    bike.balance.releasePitch = 20.0f;     // degrees: wheelies and stoppies are left alone
    bike.balance.lateralSmoothing = 0.1f;  // s
    bike.balance.slideDeadband = 12.0f;    // degrees of slide a cornering tyre makes anyway
    bike.balance.slideStiffness = 150.0f;  // N m per degree beyond the dead band
    // Wheelie damping: from about 21 degrees nose up the drive of Vertical 0.9 alone would carry a
    // boost wheelie on into the crash window; once the throttle eases, the rise is braked from 10
    // degrees on, hard enough to stop a wheelie let go three degrees short of the window (the tall
    // bike rises fast), while a short boost wheelie under 10 degrees rides on.
    bike.balance.wheeliePitch = 10.0f;        // degrees nose up
    bike.balance.wheelieDamping = 600.0f;     // N m per degree/s of nose-up pitch rate
    bike.balance.maxWheelieTorque = 5000.0f;  // N m

    bike.crashAngle01 = 60.0f;   // degrees of lean either way that count as fallen
    bike.crashAngle02 = 300.0f;  // degrees
    // Nose down 40 degrees (a stoppie gone over) or nose up 32 count as flipped; Vertical 0.9 with
    // the balance's wheelie damping brings a boost wheelie down when given at any pitch short of it.
    bike.crashAngle03 = 40.0f;   // degrees
    bike.crashAngle04 = 328.0f;  // degrees
    // Riding, the centre of mass is 0.62 m above the road, where bike and crouched rider have it.
    bike.normalCoM = -0.2f;       // m, marker height below the root
    bike.CoMWhenCrahsed = -0.6f;  // m: low, so a fallen bike lies flat instead of rocking on its bodywork
    // The bike's own scene values (authored before the set-up scales torque and brake).
    // 600 N m at full lever: about 0.95 g on the front tyre, under its peak with the load moved onto
    // it, so the front keeps rolling (and its side grip) at full lever as a sport bike's does; the
    // rear brake's half of it stops the bike at about 0.5 g alone, and both stop it at 1-1.15 g.
    bike.frontBrakePower = 20.0f;  // N m / 30
    // 596 N m on the rear wheel at full throttle; the boost's 1.2 times that is what the rear tyre
    // still carries once the load has moved onto it.
    bike.EngineTorque = 29.8f;  // N m / 20
    // Air drag: with the motor torque the same in every gear, this alone sets the top speed,
    // about 245 km/h at Vertical 0.9 (a 1 m/s^2 drag deceleration at 100 km/h).
    bike.airRes = 0.3f;             // 1/s: drag = |v| / (210 m/s) x this
    bike.MaxEngineRPM = 10000.0f;   // rpm: up-shift search
    bike.EngineRedline = 10500.0f;  // rpm: reads the maximum above it
    bike.MinEngineRPM = 5000.0f;    // rpm: down-shift search
    // Wheel-to-engine ratios, lowest gear first: with the rear tyre rolling the up-shifts come at
    // about 50, 67, 89, 119 and 159 km/h.
    bike.GearRatio = {24.0f, 18.0f, 13.5f, 10.1f, 7.6f, 5.7f};
    // Steer limit (km/h, degrees): 20 at standstill, 1.6 at 120 km/h, where the full bar gives a
    // turn of about 140 m, and 1 at 150 km/h and above.
    bike.wheelbarRestrictCurve = {{0.0f, 18.0f, 0.0f, 0.0f}, {120.0f, 1.45f, 0.0f, 0.0f}, {150.0f, 0.9f, 0.0f, 0.0f}};
    return bike;
}

Material& paint(Engine& engine, const std::string& name, Color color) {
    return engine.service<AssetStore>().create<Material>(name, color);
}

GameObject& visible(Engine& engine, const std::string& name, Transform* parent, Vector3 localPosition,
                    const std::string& meshName, Material& material, Vector3 size = Vector3::one(),
                    Vector3 center = Vector3::zero()) {
    GameObject& part = engine.scene().createObject(name, parent);
    part.transform().setLocalPosition(localPosition);
    Mesh& mesh = engine.service<AssetStore>().create<Mesh>(meshName, 1);
    mesh.size = size;
    mesh.center = center;
    part.addComponent<MeshFilter>([&](MeshFilter& filter) { filter.sharedMesh = &mesh; });
    part.addComponent<MeshRenderer>().setSharedMaterial(&material);
    return part;
}

void buildGround(Engine& engine) {
    GameObject& ground = visible(engine, "ground", nullptr, Vector3::zero(), "asphalt_pad",
                                 paint(engine, "asphalt", {0.2f, 0.2f, 0.22f, 1.0f}), kPadSize, kPadCenter);
    ground.addComponent<PlaneCollider>([](PlaneCollider& plane) { plane.setFriction(kAsphaltFriction); });
}

void buildRamp(Engine& engine) {
    GameObject& ramp =
        visible(engine, "kicker ramp", nullptr, kRampFoot, "ramp", paint(engine, "concrete", Color::gray()));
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
                                      "wall_segment", brick, kWallSegmentSize);
        segment.addComponent<BoxCollider>([](BoxCollider& box) { box.setSize(kWallSegmentSize); });
    }
}

// The oval, ridden anticlockwise seen from above: up the x = 0 straight, left round the far bend.
std::vector<Vector3> ovalLine() {
    std::vector<Vector3> line;
    const int straight = static_cast<int>(kRoadStraight / kRoadPointSpacing);
    const int bend = static_cast<int>(std::ceil(kPi * kRoadBendRadius / kRoadPointSpacing));
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? 0.0f : -2.0f * kRoadBendRadius;
        const float direction = side == 0 ? 1.0f : -1.0f;
        const float fromZ = side == 0 ? 0.0f : kRoadStraight;
        for (int i = 0; i < straight; ++i) {
            line.push_back({x, 0.0f, fromZ + direction * kRoadPointSpacing * static_cast<float>(i)});
        }
        const Vector3 centre{-kRoadBendRadius, 0.0f, side == 0 ? kRoadStraight : 0.0f};
        for (int i = 0; i < bend; ++i) {
            const float angle = kPi * static_cast<float>(i) / static_cast<float>(bend) + (side == 0 ? 0.0f : kPi);
            line.push_back(centre + Vector3{std::cos(angle), 0.0f, std::sin(angle)} * kRoadBendRadius);
        }
    }
    return line;
}

}  // namespace

void ProvingGround::buildRiderFigure(Engine& engine, Transform& bike) {
    Material& suit = paint(engine, "rider suit", kRiderSuit);
    GameObject& rider = engine.scene().createObject("rider figure", &bike);
    visible(engine, "rider torso", &rider.transform(), kRiderTorsoAt, "capsule", suit, kRiderTorsoSize)
        .transform()
        .setLocalRotation(Quaternion::euler(kRiderTorsoLean, 0.0f, 0.0f));
    visible(engine, "rider helmet", &rider.transform(), kRiderHeadAt, "helmet", paint(engine, "helmet", kRiderHelmet),
            kRiderHeadSize);
    // A limb: a capsule from one joint to the next.
    auto limb = [&](const std::string& name, Vector3 from, Vector3 to, float thickness) {
        const Vector3 span = to - from;
        visible(engine, name, &rider.transform(), (from + to) * 0.5f, "capsule", suit,
                {thickness, span.magnitude() + thickness, thickness})
            .transform()
            .setLocalRotation(Quaternion::fromToRotation(Vector3::up(), span));
    };
    for (float side : {-1.0f, 1.0f}) {
        const std::string which = side < 0.0f ? "left " : "right ";
        const Vector3 mirror{side, 1.0f, 1.0f};
        limb("rider " + which + "upper arm", Vector3::scale(kRiderShoulder, mirror),
             Vector3::scale(kRiderElbow, mirror), kRiderArmThickness);
        limb("rider " + which + "forearm", Vector3::scale(kRiderElbow, mirror), Vector3::scale(kRiderHand, mirror),
             kRiderArmThickness);
        limb("rider " + which + "thigh", Vector3::scale(kRiderHip, mirror), Vector3::scale(kRiderKnee, mirror),
             kRiderLegThickness);
        limb("rider " + which + "shin", Vector3::scale(kRiderKnee, mirror), Vector3::scale(kRiderFoot, mirror),
             kRiderLegThickness);
    }
}

BikeTuning ProvingGround::bikeTuning() { return tunedBike(); }

void ProvingGround::riderTuning(RoadLine& road) {
    road.maxThrottle = kRiderMaxThrottle;
    road.speedGain = kRiderSpeedGain;
    road.brakeMargin = kRiderBrakeMargin;
    road.brakeMin = kRiderBrakeMin;
    road.brakeRest = kRiderBrakeRest;
    road.maxBrake = kRiderMaxBrake;
    road.brakeGrip = kRiderBrakeGrip;
    road.rearBrakeSideways = kRiderRearBrakeSideways;
    road.lookAheadTime = kRiderLookAheadTime;
    road.minLookAhead = kRiderMinLookAhead;
    road.maxLookAhead = kRiderMaxLookAhead;
    road.wheelbase = kRiderWheelbase;
    road.yawRateGain = kRiderYawRateGain;
    road.weightShift = kRiderWeightShift;
    road.steerTrim = kRiderSteerTrim;
    road.sensorHeight = kRiderSensorHeight;
    road.sensorStart = kRiderSensorStart;
    road.crashWait = kRiderCrashWait;
    road.tippedAngle = kRiderTippedAngle;
}

BikeEffectsTuning ProvingGround::bikeEffects() {
    BikeEffectsTuning e;
    // A sport bike's inline four; the clips come from the generator's own seed.
    e.engineVoice = FiringPulseEngine::inlineFour();
    e.soundSeed = 2;
    e.startSeconds = 1.8f;     // s: the engine-work sequence takes over after 1 s
    e.idleLoopRPM = 2500.0f;   // rpm: played 1 to 2 times as fast as the engine climbs to MaxEngineRPM
    e.idleLoopLoad = 0.15f;    // throttle, 0..1
    e.highLoopRPM = 10000.0f;  // rpm: MaxEngineRPM, so the high layer's pitch EngineRPM / MaxEngineRPM plays it true
    e.highLoopLoad = 0.9f;     // throttle, 0..1
    e.loopSeconds = 2.0f;      // s
    e.skidSeconds = 2.5f;      // s
    // A rear tyre's track, about one physics step of a 40 km/h slide long, in dark rubber.
    e.markWidth = 0.14f;  // m
    e.markLength = 0.3f;  // m
    e.markColor = {0.04f, 0.04f, 0.04f, 0.85f};
    e.markLifetime = 3;   // s
    e.markFade = 0.001f;  // alpha per rendered frame
    e.maxMarks = 400;     // two wheels marking for 3 s at 50 steps a second, with room
    return e;
}

void ProvingGround::build(Engine& engine) {
    Scene& scene = engine.scene();
    buildGround(engine);
    buildRamp(engine);
    buildWall(engine);
    // Shadows out to the far end of the pad; the wall's segments drawn as one static batch.
    scene.createObject("render settings").addComponent<ShadowDistance>([](ShadowDistance& shadows) {
        shadows.shadowDistance = 300.0f;  // m
    });
    scene.find("wall")->addComponent<AutoBatch>();

    GameObject& scenario = scene.createObject("gameScenario");
    controlHub& record = scenario.addComponent<controlHub>();
    scenario.addComponent<KeyboardRiderInput>([&](KeyboardRiderInput& keyboard) { keyboard.record = &record; });
    BikeRig rig = BikeRig::build(scene, bikeTuning(), kStartPosition);
    BikeEffectsRig::add(engine, *rig.root, bikeEffects());
    buildRiderFigure(engine, scene.find("bike")->transform());
    scene.createObject("world edge").addComponent<WorldEdge>([&](WorldEdge& edge) {
        edge.floor = kWorldFloor;
        edge.player = rig.root;
        edge.restartPosition = kStartPosition;
        edge.checkInterval = kWorldEdgeInterval;
    });
    scene.createObject("road line").addComponent<RoadLine>([&](RoadLine& road) {
        road.points = ovalLine();
        road.closed = true;
        road.vehicle = &rig.root->transform();
        road.cruiseSpeed = kRoadCruise;
        road.cornerAcceleration = kRoadCornerAcceleration;
        road.braking = kRoadBraking;
        road.followGap = kRoadFollowGap;
        riderTuning(road);
    });

    GameObject& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition(kStartPosition + Vector3{0.0f, 2.0f, -6.0f});
    camera.addComponent<Camera>([](Camera& view) {
        view.fieldOfView = 60.0f;     // degrees, vertical
        view.farClipPlane = 1500.0f;  // m: the whole wall
    });
    // Chase camera behind the bike. Linear following: the spherical path arcs about the world
    // origin, which swings wide here where the ride starts next to the origin.
    // RMB drag turns the view about the bike, as the help overlay says; before the chase camera,
    // which then follows from its own pose.
    camera.addComponent<CameraDragOrbit>([&](CameraDragOrbit& orbit) {
        orbit.Target = scene.find("bike");
        orbit.degreesPerUnit = kDragDegreesPerUnit;
    });
    camera.addComponent<ESThirdPersonCarmera>([&](ESThirdPersonCarmera& chase) {
        chase.Target = scene.find("bike");
        chase._lerptype = ESThirdPersonCarmera::LerpType::Linear;
    });
}

}  // namespace lanesplit
