#include "scenes/Street.h"

#include <cmath>
#include <string>

#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "outside/PassedNodeTracker.h"
#include "outside/RaceHudAds.h"
#include "outside/RiderHubDriveInput.h"
#include "outside/RoadLine.h"
#include "outside/WorldEdge.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Slider.h"
#include "platform/gui/TextLabel.h"
#include "platform/gui/TextMesh.h"
#include "platform/outside/CameraPostEffects.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/NitrousTank.h"
#include "platform/outside/RaceCameraDirector.h"
#include "platform/outside/RaceDirector.h"
#include "platform/outside/RaceHud.h"
#include "platform/outside/RaceMotorbike.h"
#include "platform/outside/RiderCameraRig.h"
#include "platform/outside/TouchButton.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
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
#include "rider/DollAnim.h"
#include "rider/ShadowDistance.h"
#include "rigs/CarRig.h"
#include "rigs/DriveEffectsRig.h"
#include "rigs/MotorbikeDriveRig.h"
#include "rigs/ReferenceCar.h"
#include "rigs/ReferenceRider.h"
#include "rigs/RiderRig.h"
#include "rigs/RigParts.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Garage.h"
#include "shell/AdmobManager.h"
#include "shell/ESThirdPersonCarmera.h"
#include "shell/NitrousUI.h"
#include "shell/Speddometer.h"
#include "shell/SpeddometerOut.h"
#include "shell/TouchInputBridge.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ESNodeSystem.h"

namespace lanesplit {

namespace {

// ---- The street ---------------------------------------------------------------------------------

constexpr float kAsphaltFriction = 0.9f;                    // dimensionless
constexpr float kRoadHalfWidth = 5.0f;                      // m from the centre line to each kerb
constexpr float kKerbWidth = 0.3f;                          // m
constexpr float kKerbHeight = 0.12f;                        // m
constexpr float kPavementWidth = 3.0f;                      // m
constexpr float kPavementHeight = 0.12f;                    // m
constexpr float kBlockDepth = 12.0f;                        // m of building behind each pavement
constexpr float kBlockLength = 40.0f;                       // m per building along the street
constexpr float kBlockGap = 4.0f;                           // m between buildings
constexpr float kSegment = 50.0f;                           // m: kerbs and pavements are laid in pieces this long
constexpr float kWallThickness = 1.0f;                      // m
constexpr float kWallHeight = 2.5f;                         // m
constexpr int kLayerProbeStops = 10;                        // an obstacle the crash probe stops at without a crash
constexpr int kLayerProbeIgnores = 9;                       // an obstacle the crash probe sees but never crashes on
constexpr float kNodeTriggerWidth = 2.0f * kRoadHalfWidth;  // m: a node's trigger spans the road
constexpr float kNodeTriggerHeight = 3.0f;                  // m
constexpr float kNodeTriggerDepth = 1.0f;                   // m along the street
constexpr float kParkedBrake = 3000.0f;                     // N m per wheel: a parked car's hand brake

// ---- The race framework -------------------------------------------------------------------------

constexpr const char* kBannerAdUnit = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kInterstitialAdUnit = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kRewardedAdUnit = "ca-app-pub-3940256099942544/5224354917";
constexpr float kAdsPacingInterval = 180.0f;  // s
constexpr float kExitFadeSpeed = 2.0f;        // opacity per second: opaque in half a second
constexpr float kRestDelay = 2.0f;            // s of real time in which a second bike reset is ignored
constexpr float kRestPush = 1.0f;             // m/s upwards: the reset lifts the bike off its wheels a little
constexpr float kRestHeight = 0.75f;          // m: the reset puts the bike's root this far above the node
constexpr float kCrashSoundLength = 1.5f;     // s
// The road rider: laps of the street short of the road works, up at kRoadUpX and back at
// kRoadDownX (clear of the hump, the bollard and the parked cars), turning across the whole
// carriageway at each end.
constexpr float kRoadUpX = 2.4f;                 // m
constexpr float kRoadDownX = 0.4f;               // m
constexpr float kRoadTurnRadius = 4.4f;          // m
constexpr float kRoadNearTurnZ = 34.0f;          // m, centre of the near turn
constexpr float kRoadFarTurnZ = 196.0f;          // m, centre of the far turn, 15 m short of the wall
constexpr float kRoadWheelbase = 1.5f;           // m
constexpr float kRoadLaneChangeRate = 1.0f;      // m/s sideways
constexpr float kRoadCruise = 110.0f;            // km/h
constexpr float kRoadCornerAcceleration = 2.0f;  // m/s^2 sideways in the bends
constexpr float kRoadBraking = 6.0f;             // m/s^2
constexpr float kRoadFollowGap = 10.0f;          // m
constexpr float kRoadMaxThrottle = 1.0f;         // of the record's Vertical
constexpr float kRoadSpeedGain = 0.1f;           // Vertical per km/h
constexpr float kRoadBrakeMargin = 5.0f;         // km/h over the plan before braking
constexpr float kRoadBrakeMin = 0.6f;            // of the lever
constexpr float kRoadBrakeRest = 0.5f;           // s
constexpr float kRoadMaxBrake = 1.0f;            // of the lever
constexpr float kRoadLookAheadTime = 0.8f;       // s
constexpr float kRoadMinLookAhead = 5.0f;        // m
constexpr float kRoadMaxLookAhead = 30.0f;       // m
constexpr float kRoadSteerTrim = 0.5f;           // Horizontal per second per radian
constexpr float kRoadSensorHeight = 0.2f;        // m above the vehicle's root
constexpr float kRoadSensorStart = 1.5f;         // m ahead of the root
constexpr float kRoadCrashWait = 3.0f;           // s
constexpr float kRoadTippedAngle = 60.0f;        // degrees
constexpr float kWorldFloor = -50.0f;            // m: below it a body is out of the world
constexpr float kWorldEdgeInterval = 0.5f;       // s between two looks

Material& paint(Engine& engine, const std::string& name, Color color) {
    return engine.service<AssetStore>().create<Material>(name, color);
}

GameObject& block(Engine& engine, const std::string& name, Transform* parent, Vector3 centre, Vector3 size,
                  Material& material, const char* mesh) {
    GameObject& object = engine.scene().createObject(name, parent);
    object.transform().setPosition(centre);
    Mesh& model = engine.service<AssetStore>().create<Mesh>(mesh, 1);
    model.size = size;
    object.addComponent<MeshFilter>([&](MeshFilter& filter) { filter.sharedMesh = &model; });
    object.addComponent<MeshRenderer>().setSharedMaterial(&material);
    object.addComponent<BoxCollider>([&](BoxCollider& box) {
        box.setSize(size);
        box.setFriction(kAsphaltFriction);
    });
    return object;
}

void buildStreet(Engine& engine) {
    Scene& scene = engine.scene();
    GameObject& road = scene.createObject("road");
    Mesh& asphaltMesh = engine.service<AssetStore>().create<Mesh>("street_asphalt", 1);
    // Drawn as a thin slab (sizes in m) under the whole street and a block's depth past its ends.
    const float drawnWidth = 2.0f * (kRoadHalfWidth + kKerbWidth + kPavementWidth + kBlockDepth);
    asphaltMesh.size = {drawnWidth, 0.02f, Street::kLength + 2.0f * kBlockDepth};
    asphaltMesh.center = {0.0f, -0.01f, Street::kLength / 2.0f};
    road.addComponent<MeshFilter>([&](MeshFilter& filter) { filter.sharedMesh = &asphaltMesh; });
    road.addComponent<MeshRenderer>().setSharedMaterial(&paint(engine, "asphalt", {0.2f, 0.2f, 0.22f, 1.0f}));
    road.addComponent<PlaneCollider>([](PlaneCollider& plane) { plane.setFriction(kAsphaltFriction); });

    Material& kerbStone = paint(engine, "kerb", Color::gray());
    Material& paving = paint(engine, "pavement", {0.55f, 0.55f, 0.5f, 1.0f});
    Material& facade = paint(engine, "building", {0.6f, 0.5f, 0.4f, 1.0f});
    Transform& sides = scene.createObject("street sides").transform();
    for (float side : {-1.0f, 1.0f}) {
        const std::string which = side < 0.0f ? "left " : "right ";
        for (float z = 0.0f; z < Street::kLength; z += kSegment) {
            const float mid = z + kSegment / 2.0f;
            block(engine, which + "kerb", &sides,
                  {side * (kRoadHalfWidth + kKerbWidth / 2.0f), kKerbHeight / 2.0f, mid},
                  {kKerbWidth, kKerbHeight, kSegment}, kerbStone, "kerb");
            const float pavementX = kRoadHalfWidth + kKerbWidth + kPavementWidth / 2.0f;
            block(engine, which + "pavement", &sides, {side * pavementX, kPavementHeight / 2.0f, mid},
                  {kPavementWidth, kPavementHeight, kSegment}, paving, "pavement");
        }
        int index = 0;
        for (float z = 0.0f; z + kBlockLength <= Street::kLength; z += kBlockLength + kBlockGap, ++index) {
            const float height = 9.0f + 6.0f * static_cast<float>(index % 3);  // m: three storeys to five
            const float x = kRoadHalfWidth + kKerbWidth + kPavementWidth + kBlockDepth / 2.0f;
            block(engine, which + "building " + std::to_string(index), &sides,
                  {side * x, height / 2.0f, z + kBlockLength / 2.0f}, {kBlockDepth, height, kBlockLength}, facade,
                  "building");
        }
    }
}

// The road-works wall across the carriageway (the pavements stay open), and obstacles in the
// other lane: a low ramp the crash probe stops at (layer 10) and a post it ignores (layer 9).
void buildObstacles(Engine& engine) {
    Material& works = paint(engine, "road works", {0.9f, 0.5f, 0.1f, 1.0f});
    block(engine, "road works wall", nullptr, {0.0f, kWallHeight / 2.0f, Street::kWallZ},
          {2.0f * kRoadHalfWidth, kWallHeight, kWallThickness}, works, "wall");
    GameObject& hump =
        block(engine, "speed hump", nullptr, {-Street::kLaneX, 0.05f, 100.0f}, {2.5f, 0.1f, 1.0f}, works, "hump");
    hump.setLayer(kLayerProbeStops);
    GameObject& post =
        block(engine, "bollard", nullptr, {-Street::kLaneX, 0.5f, 130.0f}, {0.3f, 1.0f, 0.3f}, works, "bollard");
    post.setLayer(kLayerProbeIgnores);
}

// The street's laps: up one side, round, back down the other and round again.
std::vector<Vector3> streetLaps() {
    std::vector<Vector3> line;
    constexpr int kTurnPoints = 8;
    constexpr float kSpacing = 10.0f;  // m between the points of a leg
    constexpr float kPi = 3.14159265f;
    auto turn = [&](float centreZ, float fromAngle) {
        for (int i = 0; i <= kTurnPoints; ++i) {
            const float a = fromAngle + kPi * static_cast<float>(i) / static_cast<float>(kTurnPoints);
            line.push_back({kRoadTurnRadius * std::cos(a), 0.0f, centreZ + kRoadTurnRadius * std::sin(a)});
        }
    };
    for (float z = kRoadNearTurnZ + 2.0f * kRoadTurnRadius; z <= kRoadFarTurnZ - 2.0f * kRoadTurnRadius;
         z += kSpacing) {
        line.push_back({kRoadUpX, 0.0f, z});
    }
    turn(kRoadFarTurnZ, 0.0f);
    for (float z = kRoadFarTurnZ - 2.0f * kRoadTurnRadius; z >= kRoadNearTurnZ + 2.0f * kRoadTurnRadius;
         z -= kSpacing) {
        line.push_back({kRoadDownX, 0.0f, z});
    }
    turn(kRoadNearTurnZ, kPi);
    return line;
}

void buildParkedCars(Engine& engine) {
    Scene& scene = engine.scene();
    Transform& parked = scene.createObject("parked cars").transform();
    CarTuning car = referenceCarTuning();
    car.name = "parked car";
    const float kerbSide = kRoadHalfWidth - 1.0f;  // m: the car's centre line beside the kerb
    const struct {
        float x, z;
    } places[] = {{-kerbSide, 60.0f}, {-kerbSide, 75.0f}, {kerbSide, 150.0f}, {-kerbSide, 300.0f}, {kerbSide, 330.0f}};
    for (const auto& place : places) {
        CarRig rig = CarRig::build(scene, car, {place.x, 0.75f, place.z}, Quaternion::identity(), &parked);
        for (WheelCollider* wheel : rig.wheels) wheel->brakeTorque = kParkedBrake;
    }
}

// Path nodes along the riding lane, each facing the next, each with a trigger volume across the road.
void buildNodes(Engine& engine) {
    Scene& scene = engine.scene();
    GameObject& chain = scene.createObject(Street::kNodesName);
    std::vector<Transform*> nodes;
    for (float z = Street::kNodeSpacing / 2.0f; z < Street::kLength; z += Street::kNodeSpacing) {
        GameObject& node = scene.createObject("Node", &chain.transform());
        node.setTag("Nodes");
        node.transform().setPosition({Street::kLaneX, 0.0f, z});
        node.addComponent<BoxCollider>([](BoxCollider& box) {
            box.setIsTrigger(true);
            box.setCenter({-Street::kLaneX, kNodeTriggerHeight / 2.0f, 0.0f});
            box.setSize({kNodeTriggerWidth, kNodeTriggerHeight, kNodeTriggerDepth});
        });
        node.addComponent<ESNodeManager>();
        nodes.push_back(&node.transform());
    }
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        nodes[i]->getComponent<ESNodeManager>()->NextNode = nodes[i + 1];
        nodes[i]->lookAt(nodes[i + 1]->position());
    }
    nodes.back()->setRotation(nodes[nodes.size() - 2]->rotation());
    chain.addComponent<ESNodeSystem>().renameNodes();
}

// ---- The race bike ------------------------------------------------------------------------------

// A rider on the race motorbike controller cruising down the other lane past the road works: one
// box from just above the road to the seat on a body held level at its height (the street is
// flat; touching the road would only rub off the speed the controller sets), its rider animated
// by DollAnim.
constexpr Vector3 kRaceBikeStart{-Street::kLaneX, 0.47f, 300.0f};  // m: the root, facing +z
constexpr Vector3 kRaceBikeBox{0.4f, 0.9f, 1.9f};                  // m
constexpr Vector3 kRaceBikeSeat{0.0f, 0.35f, 0.0f};                // m above the root
constexpr float kRaceBikeMass = 190.0f;                            // kg with its rider
constexpr float kRaceBikeMaxSpeed = 180.0f;                        // km/h at full throttle
constexpr float kRaceBikeAcceleration = 4.0f;                      // m/s^2
constexpr float kRaceBikeBraking = 6.0f;                           // m/s^2
constexpr float kRaceBikeTurnRate = 30.0f;                         // degrees per second at full steer
constexpr float kRaceBikeLeanRate = 2.0f;                          // lean per second
constexpr float kRaceBikeThrottle = 0.1f;                          // cruising at 18 km/h
// The race bike drawn in its box (m, root frame): bodywork, wheels on the road, the fork from the
// front axle to the steering head, the swing arm from the rear axle to its pivot, the handlebar.
constexpr Vector3 kRaceBikeBodyAt{0.0f, 0.12f, 0.05f};
constexpr Vector3 kRaceBikeBodySize{0.42f, 0.6f, 1.25f};
constexpr float kRaceBikeWheelRadius = 0.3f;
constexpr Vector3 kRaceBikeFrontAxle{0.0f, kRaceBikeWheelRadius - kRaceBikeStart.y, 0.72f};
constexpr Vector3 kRaceBikeRearAxle{0.0f, kRaceBikeWheelRadius - kRaceBikeStart.y, -0.72f};
constexpr Vector3 kRaceBikeHead{0.0f, 0.32f, 0.5f};
constexpr Vector3 kRaceBikePivot{0.0f, -0.1f, -0.15f};
constexpr Color kRaceBikePaint{0.95f, 0.8f, 0.1f, 1.0f};
constexpr Color kRaceBikeMetal{0.55f, 0.55f, 0.58f, 1.0f};
constexpr Color kRaceBikeTyre{0.05f, 0.05f, 0.05f, 1.0f};

void buildRaceBike(Engine& engine) {
    Scene& scene = engine.scene();
    GameObject& bike = scene.createObject("race bike");
    bike.transform().setPosition(kRaceBikeStart);
    bike.addComponent<BoxCollider>([](BoxCollider& box) { box.setSize(kRaceBikeBox); });
    bike.addComponent<Rigidbody>([](Rigidbody& body) {
        body.setMass(kRaceBikeMass);
        body.setUseGravity(false);
        body.setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                            RigidbodyConstraints::FreezeRotationZ);
    });
    bike.addComponent<RaceMotorbike>([](RaceMotorbike& m) {
        m.maxSpeed = kRaceBikeMaxSpeed;
        m.acceleration = kRaceBikeAcceleration;
        m.braking = kRaceBikeBraking;
        m.turnRate = kRaceBikeTurnRate;
        m.leanRate = kRaceBikeLeanRate;
        m.throttle = kRaceBikeThrottle;
    });
    Transform& frame = bike.transform();
    RigParts::visible(scene, "race bike bodywork", &frame, kRaceBikeBodyAt, "bike_body", "race bike paint",
                      kRaceBikePaint, kRaceBikeBodySize);
    const Vector3 wheel{kRaceBikeWheelRadius * 0.5f, 2.0f * kRaceBikeWheelRadius, 2.0f * kRaceBikeWheelRadius};
    RigParts::visible(scene, "race bike front wheel", &frame, kRaceBikeFrontAxle, "wheel", "race bike tyre",
                      kRaceBikeTyre, wheel);
    RigParts::visible(scene, "race bike rear wheel", &frame, kRaceBikeRearAxle, "wheel", "race bike tyre",
                      kRaceBikeTyre, wheel);
    RigParts::strut(scene, "race bike fork", &frame, kRaceBikeFrontAxle, kRaceBikeHead, Vector3::up(),
                    {0.24f, 0.0f, 0.06f}, "fork", "race bike metal", kRaceBikeMetal);
    RigParts::strut(scene, "race bike swing arm", &frame, kRaceBikeRearAxle, kRaceBikePivot, Vector3::forward(),
                    {0.26f, 0.07f, 0.0f}, "swing_arm", "race bike metal", kRaceBikeMetal);
    RigParts::visible(scene, "race bike handlebar", &frame, kRaceBikeHead + Vector3{0.0f, 0.1f, -0.06f}, "handlebar",
                      "race bike metal", kRaceBikeMetal, {0.7f, 0.04f, 0.04f});
    Transform& seat = scene.createObject("MainBody", &bike.transform()).transform();
    seat.setLocalPosition(kRaceBikeSeat);
    const RiderTuning tuning = referenceRiderTuning();
    const RiderRig rider = RiderRig::build(scene, tuning, seat, bike);
    // Drawn as its bones' colliders: a red suit, a white helmet (0..1 per channel).
    RigParts::drawColliders(scene, *rider.root, "race rider", {0.7f, 0.12f, 0.1f, 1.0f}, {0.95f, 0.95f, 0.95f, 1.0f});
    rider.root->addComponent<DollAnim>([&](DollAnim& doll) {
        doll.ikActive = tuning.ikActive;
        doll.IKPoints.rightHand = rider.rightHandTarget;
        doll.IKPoints.leftHand = rider.leftHandTarget;
        doll.IKPoints.rightFoot = rider.rightFootTarget;
        doll.IKPoints.leftFoot = rider.leftFootTarget;
        doll.myBike = &bike.transform();
        doll.player = &rider.root->transform();
    });
}

GameObject& view(Engine& engine, const std::string& name, Transform* parent, Vector3 localPosition) {
    GameObject& object = engine.scene().createObject(name, parent);
    object.transform().setLocalPosition(localPosition);
    object.addComponent<Camera>();
    object.addComponent<CameraPostEffects>();
    return object;
}

}  // namespace

namespace {

// ---- Touch controls and riding displays ------------------------------------------------------

// The six on-screen buttons, as shares of the screen (top-left corner) and a size in GUI pixels:
// steering at the bottom left, throttle and brake at the bottom right, hand brake and nitro above
// them. Each button's input rises to full within a tenth of a second of holding it.
struct ButtonPlace {
    const char* name;
    Vector2 anchor;  // share of the screen's width and height
    Vector2 offset;  // GUI pixels
};
constexpr ButtonPlace kButtons[] = {
    {"Left", {0.0f, 1.0f}, {20.0f, -140.0f}},        {"Right", {0.0f, 1.0f}, {150.0f, -140.0f}},
    {"Brake", {1.0f, 1.0f}, {-260.0f, -140.0f}},     {"Gas", {1.0f, 1.0f}, {-130.0f, -140.0f}},
    {"HandBrake", {1.0f, 1.0f}, {-260.0f, -270.0f}}, {"Nitro", {1.0f, 1.0f}, {-130.0f, -270.0f}},
};
constexpr Vector2 kButtonSize{110.0f, 110.0f};  // GUI pixels
constexpr float kButtonRise = 10.0f;            // 1/s
// The race ends at this line across the street, well short of the road-works wall, so the bike
// the touch controls then brake stops before it.
constexpr float kFinishZ = 150.0f;  // m
// The minimap looks down from this height above the bike; it starts at its near size.
constexpr float kMinimapHeight = 300.0f;     // m
constexpr float kMinimapStartSize = 150.0f;  // m, orthographic half-height
// Nitrous: three tanks of four seconds each, pushing the bike on at 3 m/s^2.
constexpr int kNitrousTanks = 3;
constexpr float kNitrousSeconds = 4.0f;  // s per tank
constexpr float kNitrousBoost = 3.0f;    // m/s^2

// The riding displays: the dashboard's figures (m in the dashboard's frame, 6 cm high), the outside
// views' figures on the chase camera (m in its frame: low in the middle of the picture, between the
// touch buttons, 10 cm high at 1.5 m), and the nitrous display above the Nitro button (GUI pixels
// from the screen's bottom right corner).
constexpr float kDashTextSize = 0.006f;  // m per font unit
constexpr Vector3 kDashSpeedAt{-0.08f, 0.0f, 0.0f};
constexpr Vector3 kDashGearAt{0.08f, 0.0f, 0.0f};
constexpr float kScreenTextSize = 0.01f;  // m per font unit
constexpr Vector3 kScreenSpeedAt{-0.15f, -0.62f, 1.5f};
constexpr Vector3 kScreenGearAt{0.25f, -0.62f, 1.5f};
constexpr Vector3 kScreenCaptionDrop{0.0f, -0.1f, 0.0f};  // the captions under the figures
constexpr float kScreenCaptionSize = 0.006f;              // m per font unit
constexpr Rect kNitrousTanksRect{-130.0f, -305.0f, 40.0f, 30.0f};
constexpr Rect kNitrousFillRect{-90.0f, -300.0f, 70.0f, 20.0f};
constexpr int kNitrousFontSize = 20;  // points

TouchInputBridge& buildTouchControls(Engine& engine, const MotorbikeDriveRig& bike, RiderCameraRig& rig,
                                     Transform& screenCamera) {
    Scene& scene = engine.scene();
    GameObject& controls = scene.createObject("touch controls");
    Ref<TouchButton> buttons[6];
    for (int i = 0; i < 6; ++i) {
        const ButtonPlace& place = kButtons[i];
        buttons[i] =
            &scene.createObject(place.name, &controls.transform()).addComponent<TouchButton>([&](TouchButton& b) {
                b.anchor = place.anchor;
                b.offset = place.offset;
                b.size = kButtonSize;
                b.riseRate = kButtonRise;
                b.label = place.name;
            });
    }
    GameObject& map = scene.createObject("minimap camera");
    Camera& minimap = map.addComponent<Camera>([](Camera& c) {
        c.orthographic = true;
        c.orthographicSize = kMinimapStartSize;
    });
    scene.createObject("race cameras").addComponent<RaceCameraDirector>([&](RaceCameraDirector& d) {
        d.minimapCamera = &minimap;
        d.minimapTarget = &bike.root->transform();
        d.minimapHeight = kMinimapHeight;
    });
    TouchInputBridge& touch = controls.addComponent<TouchInputBridge>([&](TouchInputBridge& bridge) {
        bridge.Left = buttons[0];
        bridge.Right = buttons[1];
        bridge.Brake = buttons[2];
        bridge.Gas = buttons[3];
        bridge.HandBrake = buttons[4];
        bridge.Nitro = buttons[5];
        bridge.Control = &rig;
    });
    // The nitro: the rider's shift command, which the bridge's Nitro button gives.
    NitrousTank& tank = bike.root->addComponent<NitrousTank>([&](NitrousTank& t) {
        t.drive = bike.drive;
        t.numberOfTanks = kNitrousTanks;
        t.timeToEmptyTank = kNitrousSeconds;
        t.ogTimeToEmptyTanks = kNitrousSeconds;
        t.boostAcceleration = kNitrousBoost;
    });
    GameObject& finish = scene.createObject("finish line");
    finish.transform().setPosition({0.0f, 0.0f, kFinishZ});
    if (RaceDirector* director = RaceDirector::instance(engine)) {
        director->inputObject = &controls;
        director->finishLine = &finish.transform();
    }

    // The dashboard on the bike: speed, gear and the rev needle; the same figures on the screen for
    // the outside views, and the nitrous display.
    auto text = [&](const char* name, Transform* parent, Vector3 at, float size) {
        GameObject& object = scene.createObject(name, parent);
        object.transform().setLocalPosition(at);
        return &object.addComponent<TextMesh>([&](TextMesh& t) { t.characterSize = size; });
    };
    GameObject& dash = scene.createObject("dashboard", bike.mainBody);
    dash.transform().setLocalPosition({0.0f, 0.55f, 0.45f});
    TextMesh* speed = text("dash speed", &dash.transform(), kDashSpeedAt, kDashTextSize);
    TextMesh* gear = text("dash gear", &dash.transform(), kDashGearAt, kDashTextSize);
    Transform& needle = scene.createObject("rev needle", &dash.transform()).transform();
    dash.addComponent<Speddometer>([&](Speddometer& s) {
        s.Speedo = speed;
        s.Gear = gear;
        s.bikeDrive = bike.drive;
        s.NeedleRPM = &needle;
    });
    GameObject& hud = scene.createObject("riding display", &screenCamera);
    TextMesh* outSpeed = text("display speed", &hud.transform(), kScreenSpeedAt, kScreenTextSize);
    TextMesh* outGear = text("display gear", &hud.transform(), kScreenGearAt, kScreenTextSize);
    text("display speed unit", &hud.transform(), kScreenSpeedAt + kScreenCaptionDrop, kScreenCaptionSize)->text =
        "km/h";
    text("display gear caption", &hud.transform(), kScreenGearAt + kScreenCaptionDrop, kScreenCaptionSize)->text =
        "gear";
    hud.addComponent<SpeddometerOut>([&](SpeddometerOut& s) {
        s.Speedo = outSpeed;
        s.Gear = outGear;
        s.bikeDrive = bike.drive;
    });
    GameObject& nitrous = scene.createObject("nitrous display");
    TextLabel& tanks =
        scene.createObject("nitrous tanks", &nitrous.transform()).addComponent<TextLabel>([](TextLabel& label) {
            label.anchor = {1.0f, 1.0f};
            label.rect = kNitrousTanksRect;
            label.fontSize = kNitrousFontSize;
        });
    Slider& fill = scene.createObject("nitrous fill", &nitrous.transform()).addComponent<Slider>([](Slider& bar) {
        bar.anchor = {1.0f, 1.0f};
        bar.rect = kNitrousFillRect;
    });
    nitrous.addComponent<NitrousUI>([&](NitrousUI& n) {
        n.nitrousScript = &tank;
        n.tankNo = &tanks;
        n.slider = &fill;
    });
    return touch;
}

}  // namespace

MotorbikeDriveTuning Street::bikeTuning() {
    MotorbikeDriveTuning bike;
    bike.name = kBikeName;
    bike.tag = "Player";
    bike.mass = 230.0f;        // kg, bike and rider
    bike.drag = 0.0f;          // 1/s: the drive's air drag does the work
    bike.angularDrag = 0.05f;  // 1/s
    // Centre of mass 0.55 m above the road (the root rides 0.7 m up) and a little behind the
    // middle, where bike and crouched rider have it.
    bike.centerOfMass = {0.0f, -0.15f, -0.05f};  // m
    bike.inertiaTensor = {40.0f, 35.0f, 14.0f};  // kg m^2: pitch, yaw, roll of bike and rider
    // Frame and tank between the wheels, and the fairing up over the front wheel; none reaches
    // down to a wheel's ground ray.
    bike.colliders = {
        {"", {}, {0.0f, -0.05f, 0.0f}, {0.35f, 0.4f, 0.9f}, 0.6f, false, ""},       // frame, m
        {"fairing", {0.0f, 0.3f, 0.7f}, {}, {0.5f, 0.45f, 0.4f}, 0.6f, false, ""},  // m
    };
    bike.balance.leanStiffness = 60.0f;       // N m per degree of lean error
    bike.balance.leanDamping = 8.0f;          // N m per degree/s of roll rate
    bike.balance.maxTorque = 2000.0f;         // N m
    bike.balance.releaseLean = 50.0f;         // degrees: beyond it the bike falls by itself
    bike.balance.releasePitch = 20.0f;        // degrees: wheelies and stoppies are left alone
    bike.balance.lateralSmoothing = 0.1f;     // s
    bike.balance.slideDeadband = 12.0f;       // degrees of slide a cornering tyre makes anyway
    bike.balance.slideStiffness = 150.0f;     // N m per degree beyond the dead band
    bike.balance.wheeliePitch = 18.0f;        // degrees nose up
    bike.balance.wheelieDamping = 200.0f;     // N m per degree/s of nose-up pitch rate
    bike.balance.maxWheelieTorque = 3000.0f;  // N m

    bike.frontWheelPosition = {0.0f, -0.33f, 0.7f};  // m: half the 1.4 m wheelbase ahead
    bike.rearWheelPosition = {0.0f, -0.33f, -0.7f};  // m
    WheelTuning wheel;
    wheel.radius = 0.32f;             // m
    wheel.suspensionDistance = 0.2f;  // m
    wheel.mass = 12.0f;               // kg, for the wheel's spin inertia
    wheel.wheelDampingRate = 0.25f;   // N m s per rad/s
    // Slip at the grip peak, peak grip (x load), slip where sliding starts, sliding grip (x load),
    // stiffness: road tyres.
    wheel.forwardFriction = {0.1f, 1.6f, 0.6f, 1.45f, 1.0f};
    wheel.sidewaysFriction = {0.12f, 1.25f, 0.6f, 0.95f, 1.0f};
    wheel.rollingResistance = 0.015f;  // x load x radius
    // Springs firm enough that a full stop dives the nose about 5 degrees (3-7 on road bikes; at
    // 25 and 22 kN/m it dived 6.8 once the brakes reached 1 g).
    bike.frontWheel = wheel;
    bike.frontWheel.suspensionSpring = {45000.0f, 2800.0f, 0.5f};  // N/m, N s/m, 0 extended .. 1 compressed
    bike.rearWheel = wheel;
    bike.rearWheel.suspensionSpring = {35000.0f, 2500.0f, 0.5f};  // N/m, N s/m, 0 extended .. 1 compressed
    bike.rearWheel.mass = 20.0f;  // kg: the rear's spin carries the chain and gearbox too

    bike.mainBodyPosition = {0.0f, 0.05f, 0.0f};  // m: the seat, under which the rider sits
    bike.eventPoint = {0.0f, 0.1f, 0.95f};        // m: the fairing's nose
    bike.bodyworkColor = {0.1f, 0.2f, 0.8f, 1.0f};
    bike.tyreColor = Color::black();
    bike.metalColor = {0.55f, 0.55f, 0.58f, 1.0f};

    MotorbikeDrive::BikeSetting& drive = bike.drive;
    // A 1200 cc parallel twin: long-stroke, revving to 5400 rpm, 105 N m at the crank.
    drive.LimitForwardSpeed = 200.0f;  // km/h, electronically limited
    drive.LimitBackwardSpeed = 6.0f;   // km/h, walking the bike back
    drive.idleRPM = 1000.0f;           // rpm
    drive.maxRPM = 5400.0f;            // rpm, the limiter
    drive.shiftUpRPM = 4000.0f;        // rpm above idle: shifts up at 5000
    drive.shiftDownRPM = 1800.0f;      // rpm above idle: shifts down below 2800
    drive.shiftTime = 0.15f;           // s per gear change
    // 105 N m x 6.0 in first x 0.95 through chain and box: 600 N m at the rear wheel, about
    // 0.8 g, 0-100 km/h in about 4 s.
    drive.maxEngineTorque = 600.0f;  // N m
    // The lever brakes both wheels alike: the rear, unloaded, slides, and the front's 720 N m stops
    // the bike at 1.0-1.1 g from 50-150 km/h (road bikes 0.95-1.15 g; 450 N m gave 0.8-0.9 g).
    drive.brakeTorque = 720.0f;        // N m per wheel at full brake
    drive.maxSteerAngle = 30.0f;       // degrees at a standstill
    drive.highSpeedSteerAngle = 1.5f;  // degrees at the top speed
    drive.maxLeanAngle = 20.0f;        // degrees of a steady kinematic turn: the lean the balance
                                       // then measures peaks near twice that
    // Ratios to first: the shifts at 5000 rpm come at about 100, 129, 152, 170 and 183 km/h, and
    // sixth turns about 5100 rpm at the 200 km/h limit, under the limiter.
    drive.gears = {1.0f, 0.78f, 0.66f, 0.59f, 0.55f, 0.51f};
    drive.firstGearRatio = 6.0f;   // engine revolutions per rear-wheel revolution in first
    drive.reverseTorque = 120.0f;  // N m
    drive.airDrag = 0.13f;         // kg/m: half the air density x Cd x frontal area, rider tucked in
    drive.steerSpeed = 120.0f;     // degrees per second
    drive.wheelieControl = 5.0f;   // degrees nose up with the front wheel off the ground: then no drive
    return bike;
}

DriveEffectsTuning Street::bikeEffects() {
    DriveEffectsTuning e;
    // The 1200 cc parallel twin with its 270-degree crank; a shift cuts most of its firing, the
    // limiter cuts in a slow rhythm.
    e.engineVoice = FiringPulseEngine::parallelTwin270();
    e.shiftCut = 0.7f;      // 0..1
    e.limiterRate = 10.0f;  // Hz
    e.soundSeed = 5;
    e.ownLoopSeconds = 0.5f;  // s: the drive's own loops are switched off before they sound
    e.ownIdleRPM = 1000.0f;   // rpm
    e.ownLowRPM = 2500.0f;    // rpm
    e.ownHighRPM = 4500.0f;   // rpm
    // The silencer's end behind the right footpeg, pointing back and a little up.
    e.exhaustPosition = {0.15f, -0.3f, -0.85f};  // m
    e.exhaustRotation = {-10.0f, 180.0f, 0.0f};  // degrees
    e.smokeSpread = 12.0f;                       // degrees
    e.smokeLifetime = 1.6f;                      // s
    e.smokeRise = 0.05f;                         // share of gravity, upwards
    e.smokeMaxParticles = 120;
    e.minEmission = 8.0f;   // particles per second at a standstill or walking pace
    e.maxEmission = 30.0f;  // particles per second
    e.minSize = 0.3f;       // m
    e.maxSize = 0.6f;       // m
    e.minSpeed = 0.5f;      // m/s
    e.maxSpeed = 2.0f;      // m/s
    e.flamePosition = e.exhaustPosition;
    // Sparks of steel on tarmac: a short, bright, falling burst.
    e.sparkBurst = 16;
    e.sparkSpeed = 3.5f;     // m/s
    e.sparkSpread = 60.0f;   // degrees about straight up
    e.sparkLifetime = 0.5f;  // s
    e.sparkGravity = 1.0f;   // share of gravity
    e.sparkColor = {1.0f, 0.75f, 0.3f, 1.0f};
    e.sparkMinSlide = 2.0f;  // m/s
    e.sparkCoolDown = 0.1f;  // s
    return e;
}

const char* Street::defaultRideScript() {
    return "# The street's demonstration: full throttle up through second into third gear (about\n"
           "# 130 km/h), braking at five eighths of the lever (450 N m a wheel, about 0.85 g) back down\n"
           "# through the gears to about 80 km/h, then the throttle that holds it, into the road-works\n"
           "# wall; after the first crash, full throttle from each reset into the wall again; after the\n"
           "# third reset (30 s of game time) the rider brakes and stays.\n"
           "0    Vertical=1 Horizontal=0\n"
           "6.5  Vertical=-0.625\n"
           "8    Vertical=0.1\n"
           "12   Vertical=1\n"
           "31   Vertical=-1\n"
           "32   Vertical=0\n";
}

void Street::build(Engine& engine) {
    Scene& scene = engine.scene();
    buildStreet(engine);
    // Shadows along the street between its buildings; kerbs, pavements and buildings drawn as one
    // static batch.
    scene.createObject("render settings").addComponent<ShadowDistance>([](ShadowDistance& shadows) {
        shadows.shadowDistance = 150.0f;  // m
    });
    scene.find("street sides")->addComponent<AutoBatch>();
    buildObstacles(engine);
    buildParkedCars(engine);
    buildNodes(engine);
    buildRaceBike(engine);

    GameObject& scenario = scene.createObject("gameScenario");
    controlHub& record = scenario.addComponent<controlHub>();
    scenario.addComponent<KeyboardRiderInput>([&](KeyboardRiderInput& keyboard) { keyboard.record = &record; });
    // Before the bike, so the commands it passes on reach the drive in the same physics step.
    RiderHubDriveInput& input =
        scenario.addComponent<RiderHubDriveInput>([&](RiderHubDriveInput& adapter) { adapter.record = &record; });

    MotorbikeDriveRig bike = MotorbikeDriveRig::build(scene, bikeTuning(), kStartPosition);
    DriveEffectsRig::add(engine, *bike.drive, bikeEffects());
    // The rider on the seat, animated by BikeAnimation, thrown off as a ragdoll when the crash
    // probe at the bike's nose meets something at speed.
    const RiderTuning riderTuning = referenceRiderTuning();
    const RiderRig rider = RiderRig::build(scene, riderTuning, *bike.mainBody, *bike.root);
    // Drawn as its bones' colliders: dark leathers over the blue bike, a white helmet (0..1 per channel).
    RigParts::drawColliders(scene, *rider.root, "rider", {0.15f, 0.15f, 0.17f, 1.0f}, {0.95f, 0.95f, 0.95f, 1.0f});
    AudioClip& crashClip = engine.service<AssetStore>().create<AudioClip>("rider_crash", kCrashSoundLength);
    AudioSource& crashSound =
        scene.createObject("crash sound", &bike.root->transform()).addComponent<AudioSource>([&](AudioSource& s) {
            s.playOnAwake = false;
            s.setClip(&crashClip);
        });
    rider.addBikeAnimation(riderTuning, bike.root->transform(), *bike.eventPoint, crashSound);

    scene.createObject("world edge").addComponent<WorldEdge>([&](WorldEdge& edge) {
        edge.floor = kWorldFloor;
        edge.player = bike.root;
        edge.restartPosition = kStartPosition;
        edge.checkInterval = kWorldEdgeInterval;
    });
    scene.createObject("road line").addComponent<RoadLine>([&](RoadLine& road) {
        road.points = streetLaps();
        road.closed = true;
        road.vehicle = &bike.root->transform();
        road.cruiseSpeed = kRoadCruise;
        road.cornerAcceleration = kRoadCornerAcceleration;
        road.braking = kRoadBraking;
        road.followGap = kRoadFollowGap;
        // Nothing comes the other way: a car pushed into the lane is passed on the other leg's side.
        road.overtakeOffset = kRoadDownX - kRoadUpX;
        road.laneChangeRate = kRoadLaneChangeRate;
        road.wheelbase = kRoadWheelbase;
        road.steerAtRest = bikeTuning().drive.maxSteerAngle;
        road.steerAtSpeed = bikeTuning().drive.highSpeedSteerAngle;
        road.steerLimitSpeed = bikeTuning().drive.LimitForwardSpeed;
        road.maxLeanAngle = bikeTuning().drive.maxLeanAngle;
        road.maxThrottle = kRoadMaxThrottle;
        road.speedGain = kRoadSpeedGain;
        road.brakeMargin = kRoadBrakeMargin;
        road.brakeMin = kRoadBrakeMin;
        road.brakeRest = kRoadBrakeRest;
        road.maxBrake = kRoadMaxBrake;
        road.brakeGrip = 0.0f;          // the full lever in bends too
        road.rearBrakeSideways = 0.0f;  // the front brake alone
        road.lookAheadTime = kRoadLookAheadTime;
        road.minLookAhead = kRoadMinLookAhead;
        road.maxLookAhead = kRoadMaxLookAhead;
        road.steerTrim = kRoadSteerTrim;
        road.sensorHeight = kRoadSensorHeight;
        road.sensorStart = kRoadSensorStart;
        road.crashWait = kRoadCrashWait;
        road.tippedAngle = kRoadTippedAngle;
    });

    GameObject& chase = view(engine, "Main Camera", nullptr, kStartPosition + Vector3{0.0f, 2.0f, -6.0f});
    chase.setTag("MainCamera");
    chase.addComponent<ESThirdPersonCarmera>([&](ESThirdPersonCarmera& follow) {
        follow.Target = bike.root;
        follow._lerptype = ESThirdPersonCarmera::LerpType::Linear;
    });
    GameObject& helmet = view(engine, "helmet camera", bike.mainBody, {0.0f, 0.75f, 0.1f});
    RiderCameraRig& rig = scene.createObject("camera rig").addComponent<RiderCameraRig>([&](RiderCameraRig& r) {
        r.views = {&chase, &helmet};
        r.bikeScript = bike.drive;
        r.restDelay = kRestDelay;
        r.restPush = kRestPush;
        r.restHeight = kRestHeight;
    });
    input.rig = &rig;
    bike.root->addComponent<PassedNodeTracker>([&](PassedNodeTracker& tracker) { tracker.rig = &rig; });

    scene.createObject("race director").addComponent<RaceDirector>([&](RaceDirector& director) {
        director.player = bike.root;
        director.bikeCameraRig = &rig;
    });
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
    // The record rides the bike while none of the on-screen buttons is in use.
    input.touch = &buildTouchControls(engine, bike, rig, chase.transform());
}

}  // namespace lanesplit
