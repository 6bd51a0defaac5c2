#include "scenes/Highway.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "outside/RaceHudAds.h"
#include "outside/RoadLine.h"
#include "outside/WorldEdge.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/effects/Light.h"
#include "platform/engine/Engine.h"
#include "platform/outside/RaceDirector.h"
#include "platform/outside/RaceHud.h"
#include "platform/outside/TrafficLightSignal.h"
#include "platform/outside/TrafficSignalCycler.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetStore.h"
#include "platform/scene/SceneLink.h"
#include "platform/scene/Transform.h"
#include "rider/AutoBatch.h"
#include "rider/ShadowDistance.h"
#include "rigs/BikeEffectsRig.h"
#include "rigs/BikeRig.h"
#include "rigs/CarRig.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Garage.h"
#include "scenes/ProvingGround.h"
#include "shell/AdmobManager.h"
#include "shell/CameraDragOrbit.h"
#include "shell/ESThirdPersonCarmera.h"
#include "traffic/DestroyAi.h"
#include "traffic/ESCheckFlip.h"
#include "traffic/ESGateWaySpawnSetup.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ESNodeSystem.h"
#include "traffic/ESRegulateSpawnedAI.h"
#include "traffic/ESSpawnManager.h"
#include "traffic/ESSpringBalance.h"
#include "traffic/ESVehicleAI.h"
#include "traffic/TrafficManager.h"
#include "traffic/TriggerToCollider.h"

namespace lanesplit {

namespace {
// RMB drag: degrees the view turns about the bike per unit of "Mouse X" (0.1 a pixel dragged).
constexpr float kDragDegreesPerUnit = 3.0f;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegrees = 180.0f / kPi;

// ---- The circuit ----------------------------------------------------------------------------------
// A rounded rectangle driven clockwise seen from above (right-hand turns), starting at the origin
// heading +z: the west straight, a gentle bend, the north straight, a tight bend, the east
// straight, a gentle bend, the south straight and a tight bend back to the start. Every piece and
// its opposite are equal, so the loop closes.
constexpr float kLongStraight = 700.0f;   // m, west and east straights
constexpr float kShortStraight = 400.0f;  // m, north and south straights
constexpr float kGentleRadius = 250.0f;   // m, centre line of the north-west and south-east bends
constexpr float kTightRadius = 40.0f;     // m, centre line of the north-east and south-west bends
constexpr float kSampleStep = 1.0f;       // m between centre-line samples

// Cross-section: a median, two 3.75 m lanes each way and a hard shoulder on the outside.
constexpr float kMedianHalfWidth = 1.0f;                                                 // m
constexpr float kLaneWidth = 3.75f;                                                      // m
constexpr float kShoulderWidth = 3.0f;                                                   // m
constexpr float kInnerLaneOffset = kMedianHalfWidth + kLaneWidth / 2.0f;                 // m right of the centre line
constexpr float kOuterLaneOffset = kInnerLaneOffset + kLaneWidth;                        // m
constexpr float kRoadHalfWidth = kMedianHalfWidth + 2.0f * kLaneWidth + kShoulderWidth;  // m
constexpr float kTileLength = 25.0f;      // m of centre line per road tile
constexpr float kAsphaltFriction = 0.9f;  // dimensionless
constexpr float kGrassLevel = -0.3f;      // m: the verge lies below the road surface
// The drawn part of the endless verge plane: a thin slab whose top is the plane.
constexpr Vector3 kVergeDrawnSize{4000.0f, 0.1f, 4000.0f};  // m
constexpr Vector3 kVergeDrawnCenter{0.0f, -0.05f, 0.0f};    // m
constexpr Vector3 kNodeMarkerSize{0.25f, 0.02f, 0.25f};     // m, a small flat marker on the road
constexpr float kGrassFriction = 0.6f;                      // dimensionless
// The world's floor, well below the verge: whatever falls past it is out of the world.
constexpr float kWorldFloor = kGrassLevel - 50.0f;  // m
constexpr float kWorldEdgeInterval = 0.5f;          // s between two looks for fallen bodies

// The slip road: leaves the A carriageway's outer lane on the west straight, runs beside it and
// rejoins it; the spur leaves the slip road and ends in a dead end.
constexpr float kSlipFromZ = 100.0f;       // m along the west straight: the slip lane starts to diverge
constexpr float kSlipRampLength = 150.0f;  // m over which it diverges and later converges
constexpr float kSlipToZ = 600.0f;         // m: back in the outer lane
constexpr float kSlipOffset = 30.0f;       // m right of the centre line along its parallel part
constexpr float kSlipHalfWidth = 4.0f;     // m of surface each side of the slip lane
constexpr float kSpurFromZ = 310.0f;       // m: the spur starts to bend away from the slip road
constexpr float kSpurSlope = 0.5f;         // m sideways per m along z
constexpr float kSpurEndZ = 430.0f;        // m: its last node
constexpr float kSpurRunOut = 12.0f;       // m of surface beyond the last node

// Node chains: a node every kNodeSpacing metres of lane, or sooner once the lane has turned
// kNodeTurn degrees since the last node, so the tight bends read as sharp corners to a driver.
constexpr float kNodeSpacing = 30.0f;      // m
constexpr float kNodeTurn = 30.0f;         // degrees
constexpr float kSlipNodeSpacing = 20.0f;  // m on the slip road and the spur

// Spawn gateways: one every kGatewaySpacing metres along each lane, none in the tight bends.
constexpr float kGatewaySpacing = 250.0f;     // m of lane
constexpr float kGatewayFirst = 60.0f;        // m of lane before the first one
constexpr float kGatewayMinRadius = 100.0f;   // m: no gateway where the lane bends tighter
constexpr float kGatewayTargetAhead = 10.0f;  // m: the target node is the first at least this far ahead
constexpr float kGatewayHeight = 0.15f;       // m above the road: a placed car drops onto its wheels
// The gateway's trigger: high enough that the cars' cabins pass through it and their sensors
// (which run lower) do not.
constexpr Vector3 kGatewayTriggerCentre{0.0f, 1.45f, 0.0f};  // m, gateway frame
constexpr Vector3 kGatewayTriggerSize{2.5f, 0.8f, 7.0f};     // m

// ---- The spawner ------------------------------------------------------------------------------------
constexpr int kMaxVehicles = 30;                  // cars at once (the pool holds one more)
constexpr float kNearestSpawnDistance = 700.0f;   // m
constexpr float kSpawnRate = 0.19f;               // s between attempts
constexpr float kSpawnStartTime = 1.5f;           // s before the first attempt
constexpr float kGatewayPlayerDistance = 50.0f;   // m: gateways refuse while the player is nearer
constexpr float kGatewayEntrantDistance = 20.0f;  // m
constexpr float kGatewaySpawnAngle = 50.0f;       // degrees
constexpr float kGatewayLineOfSight = 200.0f;     // m

// ---- The player's bike ------------------------------------------------------------------------------
// On the A carriageway's hard shoulder, 40 m after the south-west bend, facing along the road.
constexpr float kBikeShoulderOffset = kOuterLaneOffset + kLaneWidth / 2.0f + kShoulderWidth / 2.0f;  // m
constexpr float kBikeStartZ = 40.0f;  // m along the west straight

// ---- The road rider ------------------------------------------------------------------------------
// It rides lane A's outer lane along the traffic's own node chain and passes in the inner lane.
constexpr float kRiderCruise = 140.0f;            // km/h, above the traffic's cruising speeds
constexpr float kRiderCornerAcceleration = 4.0f;  // m/s^2 sideways: the tight bends at about 40 km/h
constexpr float kRiderBraking = 5.0f;             // m/s^2
constexpr float kRiderFollowGap = 12.0f;          // m
constexpr float kRiderLaneChangeRate = 1.5f;      // m/s sideways

// ---- Traffic cars -----------------------------------------------------------------------------------
// One template per kind of car. Root frame: x right, z forward, y = 0 on the road with the car at
// rest. The body box (untagged) is what a following car's sensor stops for; the cabin above it is
// tagged "AIVehicle"; the sensor trigger runs ahead of the front bumper below the cabin's height.
// The sensor is tagged "AIVehicle" too: a car that another car's sensor reaches into drops it at
// once instead of stopping, so a follower and its leader never hold each other up.
struct CarModel {
    const char* name;
    float mass;           // kg
    Vector3 bodySize;     // m, lower body box; it sits kBodyClearance above the road
    float cabinHeight;    // m above the body
    float cabinLength;    // m
    float wheelRadius;    // m
    float track;          // m between left and right wheel centres
    float wheelbase;      // m between front and rear axles
    float spring;         // N/m per wheel
    float damper;         // N s/m per wheel
    float wheelMass;      // kg
    float engineTorque;   // N m on every wheel
    float topspeed;       // driver speed unit (m/s x 3.6128316, about km/h)
    float cautiousSpeed;  // driver speed unit
    Color paint;
    float grip;  // the tyres' peak grip across the wheel, x load (along it 1.1 times that)
};

constexpr float kBodyClearance = 0.3f;       // m from road to the bottom of the body box
constexpr float kSuspensionTravel = 0.25f;   // m
constexpr float kSuspensionTarget = 0.2f;    // 0 full extension .. 1 full compression
constexpr float kWheelDampingRate = 0.25f;   // N m s per rad/s
constexpr float kCarDrag = 0.0f;             // 1/s: the driver sets it (0, or 500 while braking)
constexpr float kCarAngularDrag = 0.5f;      // 1/s
constexpr float kCentreHeightShare = 0.35f;  // centre of mass at this share of the body's height
// Tyre curves (slip at the peak, peak grip, slip from which they slide, sliding grip, stiffness),
// their grips scaled by each model's `grip`.
constexpr WheelFrictionCurve kCarForwardGrip{0.4f, 1.1f, 0.8f, 0.825f, 1.0f};
constexpr WheelFrictionCurve kCarSidewaysGrip{0.2f, 1.0f, 0.5f, 0.82f, 1.0f};
constexpr float kGravity = 9.81f;  // m/s^2, for the springs' rest compression
// Driver values shared by every kind.
constexpr float kBrakeTorque = 50000.0f;   // N m on every wheel while braking
constexpr float kMaxSteerAngle = 35.0f;    // degrees
constexpr float kTurnSpeed = 100.0f;       // 1/s steering lerp rate
constexpr float kSteerBalance = 0.5f;      // share of yaw turned into the velocity
constexpr float kCautiousAngle = 20.0f;    // degrees
constexpr float kSpawnDistance = 1000.0f;  // m from the player beyond which a car leaves
constexpr float kReachRadius = 8.0f;       // m: a node counts as reached within this
// Anti-roll bars, one per axle: the bar's force per unit of travel difference is this share of
// what a wheel's spring gives over its full travel: with the springs the body rolls 5-6 degrees
// per g of cornering, as road cars do (4-8), where a full-spring bar held it to 2.3.
constexpr float kAntiRollShare = 0.15f;  // springs x travel
// Sensor: the distance a car covers at its top speed in this time, plus a margin; braking stops
// a car within a few physics steps (topspeed 0, drag 500), well inside it.
constexpr float kSensorTime = 0.3f;     // s
constexpr float kSensorMargin = 2.0f;   // m
constexpr float kSensorWidth = 1.0f;    // m
constexpr float kSensorHeight = 0.6f;   // m
constexpr float kSensorBottom = 0.35f;  // m above the road
// Brake lights.
constexpr float kBrakeLightRange = 4.0f;  // m
constexpr float kBrakeLightInset = 0.3f;  // m in from each side

const CarModel kSaloon{
    "saloon", 1300.0f, {1.8f, 0.8f, 4.5f},        0.55f, 2.2f, 0.33f, 1.55f, 2.7f, 32000.0f, 3000.0f, 20.0f, 320.0f,
    110.0f,   40.0f,   {0.15f, 0.3f, 0.7f, 1.0f}, 0.93f};  // grip: 0.85 g on the skidpad, a saloon's
const CarModel kVan{
    "van", 2200.0f, {2.0f, 1.2f, 5.2f},       0.9f, 3.5f, 0.36f, 1.7f, 3.3f, 50000.0f, 5000.0f, 30.0f, 440.0f,
    90.0f, 35.0f,   {0.9f, 0.9f, 0.9f, 1.0f}, 0.83f};  // grip: 0.75 g, a van's
const CarModel kTruck{
    "truck", 5000.0f, {2.4f, 1.5f, 7.0f},       1.3f, 2.0f, 0.45f, 1.9f, 4.2f, 110000.0f, 11000.0f, 50.0f, 850.0f,
    75.0f,   30.0f,   {0.8f, 0.4f, 0.1f, 1.0f}, 0.68f};  // grip: 0.62 g, a small truck's

// ---- Traffic sound ----------------------------------------------------------------------------------
// Each car is heard from where it is as its engine at a cruising speed: full volume within
// kCarSoundNear, then falling as near / distance, so a car passing on the left is heard on the left.
struct CarSound {
    const char* name;  // the car model's
    float rpm;         // engine speed of the loop
    float load;        // throttle, 0..1
    float volume;      // 0..1
};
constexpr CarSound kCarSounds[] = {
    {"saloon", 2400.0f, 0.3f, 0.45f}, {"van", 2000.0f, 0.4f, 0.55f}, {"truck", 1500.0f, 0.6f, 0.7f}};
constexpr float kCarSoundNear = 4.0f;       // m
constexpr float kCarSoundFar = 150.0f;      // m
constexpr float kCarSoundSeconds = 1.0f;    // s, loop length
constexpr std::uint32_t kCarSoundSeed = 7;  // the clip generator's seed for the traffic's clips

// ---- Ads ------------------------------------------------------------------------------------------
// The ad network's public test units (they never pay), the ads manager's pacing values, and the
// race HUD's way out: a fade to the garage.
constexpr const char* kBannerAdUnit = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kInterstitialAdUnit = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kRewardedAdUnit = "ca-app-pub-3940256099942544/5224354917";
constexpr float kAdsPacingInterval = 180.0f;  // s
constexpr float kExitFadeSpeed = 2.0f;        // opacity per second: opaque in half a second

// ---- Geometry ---------------------------------------------------------------------------------------

struct Sample {
    Vector3 position;  // m, on the centre line
    float heading;     // radians from +z toward +x
    float radius;      // m of the piece it lies on; 0 on a straight
};

Vector3 forwardOf(float heading) { return {std::sin(heading), 0.0f, std::cos(heading)}; }
Vector3 rightOf(float heading) { return {std::cos(heading), 0.0f, -std::sin(heading)}; }

// Centre-line samples of the closed loop, the first not repeated at the end.
std::vector<Sample> centreLine() {
    struct Piece {
        float length;
        float radius;
    };
    const float gentle = kGentleRadius * kPi / 2.0f;
    const float tight = kTightRadius * kPi / 2.0f;
    const Piece pieces[] = {{kLongStraight, 0.0f},  {gentle, kGentleRadius}, {kShortStraight, 0.0f},
                            {tight, kTightRadius},  {kLongStraight, 0.0f},   {gentle, kGentleRadius},
                            {kShortStraight, 0.0f}, {tight, kTightRadius}};
    std::vector<Sample> samples;
    Vector3 at = Vector3::zero();
    float heading = 0.0f;
    for (const Piece& piece : pieces) {
        const int steps = static_cast<int>(std::ceil(piece.length / kSampleStep));
        const float step = piece.length / static_cast<float>(steps);
        for (int i = 0; i < steps; ++i) {
            samples.push_back({at, heading, piece.radius});
            const float turn = piece.radius > 0.0f ? step / piece.radius : 0.0f;
            // Chord along the mean heading: exact for arcs up to the chord's length.
            const float chord = piece.radius > 0.0f ? 2.0f * piece.radius * std::sin(turn / 2.0f) : step;
            at = at + forwardOf(heading + turn / 2.0f) * chord;
            heading += turn;
        }
    }
    return samples;
}

// A lane: points along its centre in driving order, with the curvature radius of each.
struct LanePoint {
    Vector3 position;
    float heading;
    float radius;  // m of the lane itself; 0 on a straight
};

std::vector<LanePoint> laneOf(const std::vector<Sample>& centre, float offset, bool reverse) {
    std::vector<LanePoint> lane;
    lane.reserve(centre.size());
    for (const Sample& s : centre) {
        // Right-hand bends: the right of the centre line is their inside.
        const float radius = s.radius > 0.0f ? s.radius - offset : 0.0f;
        lane.push_back({s.position + rightOf(s.heading) * offset, reverse ? s.heading + kPi : s.heading, radius});
    }
    if (reverse) std::reverse(lane.begin(), lane.end());
    return lane;
}

// The slip road's centre, right of the west straight's centre line, at distance z along it.
float slipOffset(float z) {
    auto ease = [](float t) { return 0.5f - 0.5f * std::cos(kPi * std::clamp(t, 0.0f, 1.0f)); };
    const float away = ease((z - kSlipFromZ) / kSlipRampLength);
    const float back = ease((z - (kSlipToZ - kSlipRampLength)) / kSlipRampLength);
    return kOuterLaneOffset + (kSlipOffset - kOuterLaneOffset) * (away - back);
}

float spurOffset(float z) { return kSlipOffset + kSpurSlope * std::max(0.0f, z - kSpurFromZ); }

// ---- Scene objects ----------------------------------------------------------------------------------

Material& paint(Engine& engine, const std::string& name, Color color) {
    return engine.service<AssetStore>().create<Material>(name, color);
}

void addModel(Engine& engine, GameObject& object, const std::string& meshName, Material& material,
              Vector3 size = Vector3::one(), Vector3 center = Vector3::zero()) {
    Mesh& mesh = engine.service<AssetStore>().create<Mesh>(meshName, 1);
    mesh.size = size;
    mesh.center = center;
    object.addComponent<MeshFilter>([&](MeshFilter& filter) { filter.sharedMesh = &mesh; });
    object.addComponent<MeshRenderer>().setSharedMaterial(&material);
}

// A road tile: a strip of surface between two edge polylines, left and right in driving order.
void addTile(Engine& engine, Transform& parent, const std::string& name, const std::vector<Vector3>& left,
             const std::vector<Vector3>& right, Material& asphalt) {
    GameObject& tile = engine.scene().createObject(name, &parent);
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (std::size_t i = 0; i < left.size(); ++i) {
        vertices.push_back(left[i]);
        vertices.push_back(right[i]);
    }
    for (int i = 0; i + 1 < static_cast<int>(left.size()); ++i) {
        const int l = 2 * i;
        // Wound so that the faces look up.
        triangles.insert(triangles.end(), {l, l + 2, l + 1, l + 1, l + 2, l + 3});
    }
    tile.addComponent<MeshCollider>([&](MeshCollider& mesh) {
        mesh.setMesh(std::move(vertices), std::move(triangles));
        mesh.setFriction(kAsphaltFriction);
    });
    addModel(engine, tile, "road_tile", asphalt);
}

void buildRoad(Engine& engine, const std::vector<Sample>& centre) {
    Material& asphalt = paint(engine, "asphalt", {0.2f, 0.2f, 0.22f, 1.0f});
    Transform& road = engine.scene().createObject("road").transform();
    const int perTile = static_cast<int>(kTileLength / kSampleStep);
    const int count = static_cast<int>(centre.size());
    for (int from = 0, index = 0; from < count; from += perTile, ++index) {
        std::vector<Vector3> left;
        std::vector<Vector3> right;
        for (int i = from; i <= std::min(from + perTile, count); ++i) {
            const Sample& s = centre[static_cast<std::size_t>(i % count)];
            left.push_back(s.position - rightOf(s.heading) * kRoadHalfWidth);
            right.push_back(s.position + rightOf(s.heading) * kRoadHalfWidth);
        }
        addTile(engine, road, "road tile " + std::to_string(index), left, right, asphalt);
    }
    // Slip road and spur, beside the west straight (which runs along +z at x = 0).
    auto strip = [&](const std::string& name, float fromZ, float toZ, float (*offset)(float)) {
        std::vector<Vector3> left;
        std::vector<Vector3> right;
        for (float z = fromZ; z <= toZ + 0.01f; z += kSampleStep) {
            const float x = offset(z);
            const float dx = (offset(z + 0.5f) - offset(z - 0.5f));
            const Vector3 across = Vector3{1.0f, 0.0f, -dx}.normalized();
            left.push_back(Vector3{x, 0.0f, z} - across * kSlipHalfWidth);
            right.push_back(Vector3{x, 0.0f, z} + across * kSlipHalfWidth);
        }
        addTile(engine, road, name, left, right, asphalt);
    };
    strip("slip road", kSlipFromZ, kSlipToZ, slipOffset);
    strip("spur", kSpurFromZ - kSlipRampLength / 3.0f, kSpurEndZ + kSpurRunOut, spurOffset);

    GameObject& grass = engine.scene().createObject("verge");
    grass.transform().setPosition({0.0f, kGrassLevel, 0.0f});
    grass.addComponent<PlaneCollider>([](PlaneCollider& plane) { plane.setFriction(kGrassFriction); });
    addModel(engine, grass, "grass", paint(engine, "grass", {0.2f, 0.45f, 0.15f, 1.0f}), kVergeDrawnSize,
             kVergeDrawnCenter);
}

// A node chain: a root with ESNodeSystem and one child node per point, each linked to the next.
struct Chain {
    GameObject* root = nullptr;
    std::vector<Transform*> nodes;
    std::vector<float> along;  // m of lane from the lane's start to each node
};

Chain buildChain(Engine& engine, const std::string& name, const std::vector<Vector3>& points,
                 const std::vector<float>& along, bool closed) {
    Scene& scene = engine.scene();
    Material& marker = paint(engine, "node marker", Color::yellow());
    Chain chain;
    chain.root = &scene.createObject(name);
    chain.along = along;
    for (const Vector3& point : points) {
        GameObject& node = scene.createObject("Node", &chain.root->transform());
        node.setTag("Nodes");
        node.transform().setPosition(point);
        addModel(engine, node, "node_marker", marker, kNodeMarkerSize);
        node.addComponent<ESNodeManager>();
        chain.nodes.push_back(&node.transform());
    }
    const std::size_t count = chain.nodes.size();
    for (std::size_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        if (last && !closed) continue;
        Transform* next = chain.nodes[last ? 0 : i + 1];
        chain.nodes[i]->getComponent<ESNodeManager>()->NextNode = next;
        // As the editor's drawing leaves them: each node faces its next.
        chain.nodes[i]->lookAt(next->position());
    }
    // The editor's renaming pass: Node0, Node1, ... and the chain's node list.
    chain.root->addComponent<ESNodeSystem>().renameNodes();
    return chain;
}

Chain laneChain(Engine& engine, const std::string& name, const std::vector<LanePoint>& lane) {
    std::vector<Vector3> points;
    std::vector<float> along;
    float length = 0.0f;
    float sinceNode = kNodeSpacing;
    float headingAtNode = lane.front().heading;
    for (std::size_t i = 0; i < lane.size(); ++i) {
        if (i > 0) {
            const float step = Vector3::distance(lane[i].position, lane[i - 1].position);
            length += step;
            sinceNode += step;
        }
        const float turned = std::fabs(lane[i].heading - headingAtNode) * kDegrees;
        if (sinceNode >= kNodeSpacing || turned >= kNodeTurn) {
            points.push_back(lane[i].position);
            along.push_back(length);
            sinceNode = 0.0f;
            headingAtNode = lane[i].heading;
        }
    }
    return buildChain(engine, name, points, along, true);
}

// Index of the first node at or beyond `z` on the west straight of lane A (which starts there).
std::size_t nodeAtZ(const Chain& chain, float z) {
    for (std::size_t i = 0; i < chain.nodes.size(); ++i) {
        if (chain.nodes[i]->position().z >= z) return i;
    }
    return 0;
}

void buildSlipRoad(Engine& engine, Chain& outerA) {
    const std::size_t fork = nodeAtZ(outerA, kSlipFromZ);
    const std::size_t merge = nodeAtZ(outerA, kSlipToZ + kNodeSpacing / 2.0f);
    std::vector<Vector3> slipPoints;
    std::vector<float> slipAlong;
    for (float z = outerA.nodes[fork]->position().z + kSlipNodeSpacing; z <= kSlipToZ - kSlipNodeSpacing / 2.0f;
         z += kSlipNodeSpacing) {
        slipPoints.push_back({slipOffset(z), 0.0f, z});
        slipAlong.push_back(z);
    }
    Chain slip = buildChain(engine, Highway::kChainNames[4], slipPoints, slipAlong, false);
    outerA.nodes[fork]->getComponent<ESNodeManager>()->ConnectedNode.emplace_back(slip.nodes.front());
    slip.nodes.back()->getComponent<ESNodeManager>()->NextNode = outerA.nodes[merge];

    std::vector<Vector3> spurPoints;
    std::vector<float> spurAlong;
    std::size_t spurFork = 0;
    while (spurFork + 1 < slip.nodes.size() && slip.nodes[spurFork + 1]->position().z <= kSpurFromZ) ++spurFork;
    for (float z = slip.nodes[spurFork]->position().z + kSlipNodeSpacing; z <= kSpurEndZ + 0.01f;
         z += kSlipNodeSpacing) {
        spurPoints.push_back({spurOffset(z), 0.0f, z});
        spurAlong.push_back(z);
    }
    Chain spur = buildChain(engine, Highway::kChainNames[5], spurPoints, spurAlong, false);
    slip.nodes[spurFork]->getComponent<ESNodeManager>()->ConnectedNode.emplace_back(spur.nodes.front());
}

// ---- Junction lights ------------------------------------------------------------------------------
// Two junctions on the slip road, each with a light on its approach: before the spur leaves it and
// before it merges back into the outer lane. One signal cycler gives them turns: while one shows
// green the other holds red, and a turn passes on only once the last car released has cleared the
// junction. A light's zone covers the lane just before its stop line.
constexpr float kSpurJunctionStopZ = 290.0f;                // m along the west straight
constexpr float kMergeJunctionStopZ = 445.0f;               // m
constexpr float kSignalGreen = 20.0f;                       // s of green per turn
constexpr float kSignalAmber = 3.0f;                        // s
constexpr float kSignalRed = 20.0f;                         // s, the red phase of a light left cycling on its own
constexpr float kSignalClearance = 2.0f;                    // s of all-red at least between two turns
constexpr float kSignalRelease = 30.0f;                     // m: a departed car has cleared the junction beyond this
constexpr float kSignalStoppedSpeed = 0.5f;                 // m/s: a held car slower than this has stopped
constexpr Vector3 kSignalZoneCentre{0.0f, 1.0f, -3.0f};     // m, light frame (z forward, the line at 0)
constexpr Vector3 kSignalZoneSize{4.0f, 2.0f, 6.0f};        // m
constexpr float kSignalPoleOffset = 4.8f;                   // m right of the lane centre
constexpr float kSignalLampSize = 0.3f;                     // m, each lamp's box
constexpr float kSignalLampHeights[] = {3.0f, 2.6f, 2.2f};  // m: red on top, amber, green
// The spur's end: a destroyer volume just past its run-out, and a post at the run-out's end that
// turns solid while something touches it. The end-of-chain removal takes a car away once it is
// within 5 m of the last node, when its sensor reaches at most about 12 m past the node; the
// destroyer starts beyond that, so it takes only a car that runs on past the end of its chain.
constexpr Vector3 kSpurDestroyerSize{8.0f, 3.0f, 4.0f};  // m
constexpr float kSpurDestroyerAhead = 15.0f;             // m past the last node, to its centre
constexpr float kSpurPostRadius = 0.4f;                  // m
constexpr float kSpurPostHeight = 1.4f;                  // m
constexpr float kSpurPostAhead = 11.0f;                  // m past the last node
constexpr float kSpurPostAside = 3.0f;                   // m left of the spur's centre line

TrafficLightSignal& buildSignal(Engine& engine, const std::string& name, float stopZ, Material& lampGlass,
                                Material& poleGrey) {
    Scene& scene = engine.scene();
    GameObject& object = scene.createObject(name);
    object.transform().setPosition({slipOffset(stopZ), 0.0f, stopZ});
    object.addComponent<BoxCollider>([](BoxCollider& zone) {
        zone.setCenter(kSignalZoneCentre);
        zone.setSize(kSignalZoneSize);
        zone.setIsTrigger(true);
    });
    GameObject& pole = scene.createObject(name + " pole", &object.transform());
    pole.transform().setLocalPosition({kSignalPoleOffset, 0.0f, 0.0f});
    addModel(engine, pole, "signal_pole", poleGrey);
    MeshRenderer* lamps[3] = {};
    const char* lampNames[] = {" red", " amber", " green"};
    for (int i = 0; i < 3; ++i) {
        GameObject& lamp = scene.createObject(name + lampNames[i], &pole.transform());
        lamp.transform().setLocalPosition({0.0f, kSignalLampHeights[i], -kSignalLampSize});
        lamp.transform().setLocalScale(Vector3::one() * kSignalLampSize);
        addModel(engine, lamp, "signal_lamp", lampGlass);
        lamps[i] = lamp.getComponent<MeshRenderer>();
    }
    return object.addComponent<TrafficLightSignal>([&](TrafficLightSignal& light) {
        light.releaseDistance = kSignalRelease;
        light.amberTime = kSignalAmber;
        light.redTime = kSignalRed;
        light.redLamp = lamps[0];
        light.amberLamp = lamps[1];
        light.greenLamp = lamps[2];
        light.greenLit = {0.1f, 0.9f, 0.3f, 1.0f};
        light.amberLit = {1.0f, 0.65f, 0.0f, 1.0f};
        light.redLit = {0.95f, 0.1f, 0.1f, 1.0f};
        light.lampDark = {0.08f, 0.08f, 0.08f, 1.0f};
        light.stoppedSpeed = kSignalStoppedSpeed;
    });
}

void buildJunctions(Engine& engine) {
    Scene& scene = engine.scene();
    Material& glass = paint(engine, "signal lamp", Color::white());
    Material& grey = paint(engine, "signal pole", Color::gray());
    std::vector<TrafficManager*> junctions;
    const std::pair<const char*, float> places[] = {{"spur junction", kSpurJunctionStopZ},
                                                    {"merge junction", kMergeJunctionStopZ}};
    for (const auto& [name, stopZ] : places) {
        TrafficLightSignal& light = buildSignal(engine, std::string(name) + " light", stopZ, glass, grey);
        junctions.push_back(&scene.createObject(name).addComponent<TrafficManager>(
            [&](TrafficManager& junction) { junction.trafficlights.emplace_back(&light); }));
    }
    scene.createObject("signal cycler").addComponent<TrafficSignalCycler>([&](TrafficSignalCycler& cycler) {
        for (TrafficManager* junction : junctions) cycler.junctions.emplace_back(junction);
        cycler.phaseTime = kSignalGreen;
        cycler.turnTime = kSignalGreen + kSignalAmber;
        cycler.clearanceTime = kSignalClearance;
    });

    // Past the spur's last node, along its heading.
    const GameObject* spur = nullptr;
    for (const ESNodeSystem* chain : scene.findObjectsOfType<ESNodeSystem>()) {
        if (chain->gameObject().name() == Highway::kChainNames[5]) spur = &chain->gameObject();
    }
    if (!spur || spur->transform().childCount() == 0) return;
    const Vector3 end = spur->transform().children().back()->position();
    const Vector3 along = Vector3{kSpurSlope, 0.0f, 1.0f}.normalized();
    GameObject& destroyer = scene.createObject("spur destroyer");
    destroyer.transform().setPosition(end + along * kSpurDestroyerAhead);
    destroyer.transform().lookAt(end + along * (kSpurDestroyerAhead + 1.0f));
    destroyer.addComponent<BoxCollider>([](BoxCollider& box) {
        box.setCenter({0.0f, kSpurDestroyerSize.y / 2.0f, 0.0f});
        box.setSize(kSpurDestroyerSize);
        box.setIsTrigger(true);
    });
    destroyer.addComponent<DestroyAi>();
    GameObject& post = scene.createObject("spur post");
    const Vector3 left{-along.z, 0.0f, along.x};
    post.transform().setPosition(end + along * kSpurPostAhead + left * kSpurPostAside);
    post.addComponent<CapsuleCollider>([](CapsuleCollider& capsule) {
        capsule.setCenter({0.0f, kSpurPostHeight / 2.0f, 0.0f});
        capsule.setRadius(kSpurPostRadius);
        capsule.setHeight(kSpurPostHeight);
        capsule.setIsTrigger(true);
    });
    post.addComponent<TriggerToCollider>();
    addModel(engine, post, "spur_post", grey);
}

void buildGateways(Engine& engine, const Chain& chain, const std::vector<LanePoint>& lane, const std::string& name) {
    Scene& scene = engine.scene();
    Transform& holder = scene.createObject(name + " gateways").transform();
    float length = 0.0f;
    float next = kGatewayFirst;
    int index = 0;
    for (std::size_t i = 1; i < lane.size(); ++i) {
        length += Vector3::distance(lane[i].position, lane[i - 1].position);
        if (length < next) continue;
        if (lane[i].radius > 0.0f && lane[i].radius < kGatewayMinRadius) continue;
        next += kGatewaySpacing;
        std::size_t target = 0;
        while (target < chain.along.size() && chain.along[target] < length + kGatewayTargetAhead) ++target;
        if (target == chain.along.size()) target = 0;
        GameObject& gateway = scene.createObject(name + " gateway " + std::to_string(index++), &holder);
        gateway.transform().setPosition(lane[i].position + Vector3{0.0f, kGatewayHeight, 0.0f});
        gateway.addComponent<BoxCollider>([](BoxCollider& box) {
            box.setCenter(kGatewayTriggerCentre);
            box.setSize(kGatewayTriggerSize);
            box.setIsTrigger(true);
        });
        gateway.addComponent<ESGateWaySpawnSetup>([&](ESGateWaySpawnSetup& g) { g.TargetNode = chain.nodes[target]; });
    }
}

CarTuning carTuning(const CarModel& kind) {
    const float rest = kind.mass * kGravity / 4.0f / kind.spring;  // m the spring yields at rest
    const float compression = kSuspensionTarget * kSuspensionTravel + rest;
    // The wheel object sits where the wheel centre is at full compression.
    const float wheelY = kind.wheelRadius + kSuspensionTravel - compression;
    WheelTuning wheel;
    wheel.radius = kind.wheelRadius;
    wheel.suspensionDistance = kSuspensionTravel;
    wheel.suspensionSpring = {kind.spring, kind.damper, kSuspensionTarget};
    wheel.mass = kind.wheelMass;
    wheel.wheelDampingRate = kWheelDampingRate;
    wheel.forwardFriction = kCarForwardGrip;
    wheel.forwardFriction.extremumValue *= kind.grip;
    wheel.forwardFriction.asymptoteValue *= kind.grip;
    wheel.sidewaysFriction = kCarSidewaysGrip;
    wheel.sidewaysFriction.extremumValue *= kind.grip;
    wheel.sidewaysFriction.asymptoteValue *= kind.grip;

    const float halfTrack = kind.track / 2.0f;
    const float halfBase = kind.wheelbase / 2.0f;
    const float bodyMid = kBodyClearance + kind.bodySize.y / 2.0f;
    const float bodyTop = kBodyClearance + kind.bodySize.y;
    const float nose = kind.bodySize.z / 2.0f;
    const float topSpeed = kind.topspeed / ESVehicleAI::kSpeedUnit;  // m/s
    const float sensorLength = topSpeed * kSensorTime + kSensorMargin;

    CarTuning car;
    car.name = kind.name;
    car.mass = kind.mass;
    car.drag = kCarDrag;
    car.angularDrag = kCarAngularDrag;
    car.centerOfMass = Vector3{0.0f, kBodyClearance + kind.bodySize.y * kCentreHeightShare, 0.0f};
    car.colliders = {
        {"body", {0.0f, bodyMid, 0.0f}, {}, kind.bodySize, kAsphaltFriction, false, ""},
        {"cabin",
         {0.0f, bodyTop + kind.cabinHeight / 2.0f, -0.1f * kind.bodySize.z},
         {},
         {kind.bodySize.x * 0.9f, kind.cabinHeight, kind.cabinLength},
         kAsphaltFriction,
         false,
         "AIVehicle"},
        {"sensor",
         {0.0f, kSensorBottom + kSensorHeight / 2.0f, nose + 0.3f + sensorLength / 2.0f},
         {},
         {kSensorWidth, kSensorHeight, sensorLength},
         0.0f,
         true,
         "AIVehicle"},
    };
    car.wheels = {{"wheel FL", {-halfTrack, wheelY, halfBase}, true, wheel},
                  {"wheel FR", {halfTrack, wheelY, halfBase}, true, wheel},
                  {"wheel RL", {-halfTrack, wheelY, -halfBase}, false, wheel},
                  {"wheel RR", {halfTrack, wheelY, -halfBase}, false, wheel}};
    car.wheelMesh = std::string(kind.name) + "_wheel";
    car.wheelColor = Color::black();
    car.bodyMesh = std::string(kind.name) + "_body";
    car.bodyColor = kind.paint;
    const float lampX = kind.bodySize.x / 2.0f - kBrakeLightInset;
    car.brakeLights = {{"brake light L", {-lampX, bodyMid, -nose}, Color::red(), 0.0f, kBrakeLightRange, "brake_lamp"},
                       {"brake light R", {lampX, bodyMid, -nose}, Color::red(), 0.0f, kBrakeLightRange, "brake_lamp"}};
    return car;
}

// The looping engine sound a car of `kind` is heard by, made once per scene.
AudioClip& carSoundClip(Engine& engine, const CarModel& kind, const CarSound& sound) {
    ClipSynth synth(kCarSoundSeed);
    return ClipSynth::store(engine, std::string(kind.name) + "_engine",
                            synth.engineLoop(FiringPulseEngine::carFour(), sound.rpm, sound.load, kCarSoundSeconds));
}

void addCarSound(GameObject& car, AudioClip& clip, const CarSound& sound) {
    car.addComponent<AudioSource>([&](AudioSource& source) {
        source.setClip(&clip);
        source.loop = true;
        source.playOnAwake = true;
        source.volume = sound.volume;
        source.spatialBlend = 1.0f;
        source.minDistance = kCarSoundNear;
        source.maxDistance = kCarSoundFar;
    });
}

const CarSound& carSound(const CarModel& kind) {
    for (const CarSound& sound : kCarSounds) {
        if (std::string_view(sound.name) == kind.name) return sound;
    }
    return kCarSounds[0];
}

Transform& buildCarTemplate(Engine& engine, const CarModel& kind, Transform& holder, Vector3 position = Vector3::zero(),
                            Quaternion rotation = Quaternion::identity()) {
    const CarRig rig = CarRig::build(engine.scene(), carTuning(kind), position, rotation, &holder);
    rig.root->addComponent<ESCheckFlip>();  // a car left on its side or roof far from the player goes
    rig.root->addComponent<ESVehicleAI>([&](ESVehicleAI& ai) {
        for (WheelCollider* w : rig.frontWheels) ai.frontwheel.emplace_back(w);
        for (WheelCollider* w : rig.rearWheels) ai.rearwheel.emplace_back(w);
        for (Transform* m : rig.frontWheelMeshes) ai.frontwheelmeshes.emplace_back(m);
        for (Transform* m : rig.rearWheelMeshes) ai.rearwheelmeshes.emplace_back(m);
        for (Light* l : rig.brakeLights) ai.brakeLights.emplace_back(l);
        ai.EngineTorque = kind.engineTorque;
        ai.Brakefroce = kBrakeTorque;
        ai.maxsteerangle = kMaxSteerAngle;
        ai.turnspeed = kTurnSpeed;
        ai.SteerBalanceFactor = kSteerBalance;
        ai.topspeed = kind.topspeed;
        ai.CautiosAngle = kCautiousAngle;
        ai.CautiosSpeed = kind.cautiousSpeed;
        ai.SmartDelect = true;
        ai.SpawnDistance = kSpawnDistance;
        ai.DistanceApart = kReachRadius;
    });
    const float antiRoll = kAntiRollShare * kind.spring * kSuspensionTravel;  // N per unit of travel difference
    for (const std::vector<WheelCollider*>* axle : {&rig.frontWheels, &rig.rearWheels}) {
        rig.root->addComponent<ESSpringBalance>([&](ESSpringBalance& bar) {
            bar.m_mywheelleft = axle->front();  // tuning order: left, then right
            bar.m_mywheelright = axle->back();
            bar.AntiRollFactor = antiRoll;
        });
    }
    return rig.root->transform();
}

void buildTraffic(Engine& engine, GameObject& bike) {
    Scene& scene = engine.scene();
    // Templates live under a holder switched off once they are built: they never drive, and their
    // copies come out active.
    GameObject& templates = scene.createObject("car templates");
    std::vector<Ref<Transform>> kinds;
    const std::array<const CarModel*, 3> models{&kSaloon, &kVan, &kTruck};
    kinds.reserve(models.size());
    for (const CarModel* kind : models) kinds.emplace_back(&buildCarTemplate(engine, *kind, templates.transform()));
    templates.setActive(false);
    // Sounds join the templates once they are switched off, so only the copies in play are heard.
    for (std::size_t i = 0; i < models.size(); ++i) {
        const CarSound& sound = carSound(*models[i]);
        addCarSound(kinds[i]->gameObject(), carSoundClip(engine, *models[i], sound), sound);
    }

    GameObject& traffic = scene.createObject(Highway::kTrafficName);
    traffic.setActive(false);  // the race director switches it on
    ESSpawnManager& spawner = traffic.addComponent<ESSpawnManager>([&](ESSpawnManager& s) {
        s.vehicles = kinds;
        s.MaxAllowedVehicles = kMaxVehicles;
        s.distanceapart = kGatewayEntrantDistance;
        s.m_DistApartFromPlayer = kGatewayPlayerDistance;
        s.m_SpawnAngle = kGatewaySpawnAngle;
        s.LineOfSight = kGatewayLineOfSight;
        s.NearestSpawnDistance = kNearestSpawnDistance;
        s.SpawnRate = kSpawnRate;
        s.SpawnStartTime = kSpawnStartTime;
        s.Lookat = true;
    });
    traffic.addComponent<ESRegulateSpawnedAI>([&](ESRegulateSpawnedAI& r) {
        r.player = &bike.transform();
        r.spawnmanager = &spawner;
    });

    scene.createObject("race director").addComponent<RaceDirector>([&](RaceDirector& director) {
        director.player = &bike;
        director.TrafficManager = &traffic;
        director.maxVehicles = kMaxVehicles;
    });
}

// The ads manager (kept across scene loads; a later scene's own removes itself), the race HUD,
// and the race director's start showing an interstitial.
void buildAds(Engine& engine) {
    Scene& scene = engine.scene();
    scene.createObject("AdmobManager").addComponent<AdmobManager>([](AdmobManager& ads) {
        ads.timeMax = kAdsPacingInterval;
        ads.timer = 0.0f;
        ads.bannerAdUnitId = kBannerAdUnit;
        ads.interstitialAdUnitId = kInterstitialAdUnit;
        ads.rewardedAdUnitId = kRewardedAdUnit;
    });
    GameObject& hud = scene.createObject("race HUD");
    hud.addComponent<RaceHud>([](RaceHud& raceHud) {
        raceHud.exitScene = Garage::kName;
        raceHud.fadeOnExit = true;
        raceHud.exitFadeSpeed = kExitFadeSpeed;
    });
    hud.addComponent<SceneLink>([](SceneLink& link) { link.link = BuiltInScenes::kRaceHudAdsLink; });
    hud.addComponent<SceneLink>([](SceneLink& link) { link.link = BuiltInScenes::kRaceStartInterstitialLink; });
}

}  // namespace

Transform& Highway::buildCar(Engine& engine, CarKind kind, Transform& parent, Vector3 position, Quaternion rotation) {
    const CarModel& model = kind == CarKind::Saloon ? kSaloon : kind == CarKind::Van ? kVan : kTruck;
    return buildCarTemplate(engine, model, parent, position, rotation);
}

void Highway::build(Engine& engine) {
    Scene& scene = engine.scene();
    const std::vector<Sample> centre = centreLine();
    buildRoad(engine, centre);
    // Shadows a long way down the straights; the road's tiles drawn as one static batch.
    scene.createObject("render settings").addComponent<ShadowDistance>([](ShadowDistance& shadows) {
        shadows.shadowDistance = 400.0f;  // m
    });
    scene.find("road")->addComponent<AutoBatch>();

    const std::vector<LanePoint> lanes[] = {
        laneOf(centre, kInnerLaneOffset, false), laneOf(centre, kOuterLaneOffset, false),
        laneOf(centre, -kInnerLaneOffset, true), laneOf(centre, -kOuterLaneOffset, true)};
    std::vector<Chain> chains;
    chains.reserve(4);
    for (int i = 0; i < 4; ++i) chains.push_back(laneChain(engine, kChainNames[i], lanes[i]));
    buildSlipRoad(engine, chains[1]);
    for (int i = 0; i < 4; ++i) buildGateways(engine, chains[static_cast<std::size_t>(i)], lanes[i], kChainNames[i]);

    GameObject& scenario = scene.createObject("gameScenario");
    controlHub& record = scenario.addComponent<controlHub>();
    scenario.addComponent<KeyboardRiderInput>([&](KeyboardRiderInput& keyboard) { keyboard.record = &record; });
    const Vector3 bikeAt{kBikeShoulderOffset, ProvingGround::kStartPosition.y, kBikeStartZ};
    GameObject& bike = *BikeRig::build(scene, ProvingGround::bikeTuning(), bikeAt).root;
    BikeEffectsRig::add(engine, bike, ProvingGround::bikeEffects());

    scene.createObject("road line").addComponent<RoadLine>([&](RoadLine& road) {
        road.firstNode = chains[1].nodes.front();
        road.vehicle = &bike.transform();
        road.homeOffset = 0.0f;
        road.overtakeOffset = -kLaneWidth;
        road.laneWidth = kLaneWidth;
        road.laneChangeRate = kRiderLaneChangeRate;
        road.cruiseSpeed = kRiderCruise;
        road.cornerAcceleration = kRiderCornerAcceleration;
        road.braking = kRiderBraking;
        road.followGap = kRiderFollowGap;
        ProvingGround::riderTuning(road);
    });

    scene.createObject("world edge").addComponent<WorldEdge>([&](WorldEdge& edge) {
        edge.floor = kWorldFloor;
        edge.player = &bike;
        edge.restartPosition = bikeAt;
        edge.checkInterval = kWorldEdgeInterval;
    });

    buildTraffic(engine, bike);
    buildJunctions(engine);
    buildAds(engine);

    GameObject& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition(bikeAt + Vector3{0.0f, 2.0f, -6.0f});
    camera.addComponent<Camera>([](Camera& view) {
        view.fieldOfView = 60.0f;     // degrees, vertical
        view.farClipPlane = 1500.0f;  // m
    });
    // RMB drag turns the view about the bike, as the help overlay says; before the chase camera,
    // which then follows from its own pose.
    camera.addComponent<CameraDragOrbit>([&](CameraDragOrbit& orbit) {
        orbit.Target = &bike;
        orbit.degreesPerUnit = kDragDegreesPerUnit;
    });
    camera.addComponent<ESThirdPersonCarmera>([&](ESThirdPersonCarmera& chase) {
        chase.Target = &bike;
        chase._lerptype = ESThirdPersonCarmera::LerpType::Linear;
    });
    // Drawn last: the figure's objects change no other object's place in the scene.
    ProvingGround::buildRiderFigure(engine, bike.transform());
}

}  // namespace lanesplit
