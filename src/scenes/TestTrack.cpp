#include "scenes/TestTrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "outside/RoadLine.h"
#include "outside/TrafficCarInput.h"
#include "outside/TrafficCarSurface.h"
#include "outside/WorldEdge.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Slider.h"
#include "platform/gui/TextLabel.h"
#include "platform/outside/TrafficCarDashboard.h"
#include "platform/outside/TrafficCarDrive.h"
#include "platform/outside/TrafficCarFuel.h"
#include "platform/outside/TrafficCarGearbox.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetStore.h"
#include "platform/scene/Transform.h"
#include "rigs/CarRig.h"
#include "shell/ESThirdPersonCarmera.h"
#include "traffic/ESAudioSystem.h"
#include "traffic/ESGameManager.h"
#include "traffic/ESNitroSetup.h"
#include "traffic/ESParticleManager.h"
#include "traffic/ESSkidManager.h"
#include "traffic/ESSpringBalance.h"
#include "traffic/ESSurfacePreset.h"
#include "traffic/carScript.h"

namespace lanesplit {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// ---- The track ------------------------------------------------------------------------------------
constexpr float kSampleStep = 1.0f;    // m between centre-line samples
constexpr float kTileLength = 20.0f;   // m of centre line per track tile (a multiple of the sample step)
constexpr float kGrassLevel = -0.02f;  // m: the grass lies just below the track surface
// The grass drawn as a thin slab reaching past the track on every side.
constexpr Vector3 kGrassDrawnSize{1400.0f, 0.02f, 1400.0f};  // m
constexpr float kBodyFriction = 0.8f;  // Coulomb friction of bodies sliding on any ground, dimensionless
constexpr const char* kAsphaltTag = "Asphalt";
constexpr const char* kGravelTag = "Gravel";
constexpr const char* kGrassName = "grass";

// ---- Surfaces: friction curves (slip at the peak, peak grip x load, slip from which it slides,
// sliding grip x load, stiffness). Road tyres on asphalt peak near 20 % slip; gravel and grass
// give about half the grip and slide early.
constexpr WheelFrictionCurve kAsphaltForward{0.2f, 1.3f, 0.8f, 1.0f, 1.0f};
// Sideways the asphalt holds the car to 0.88 g at its limit, as road cars on skidpads (0.8-0.95 g;
// a peak of 1.2 held 1.02 g).
constexpr WheelFrictionCurve kAsphaltSideways{0.2f, 1.05f, 0.6f, 0.85f, 1.0f};
constexpr WheelFrictionCurve kGravelForward{0.3f, 0.6f, 1.0f, 0.45f, 1.0f};
constexpr WheelFrictionCurve kGravelSideways{0.3f, 0.55f, 0.9f, 0.4f, 1.0f};
constexpr WheelFrictionCurve kGrassForward{0.3f, 0.7f, 1.0f, 0.5f, 1.0f};
constexpr WheelFrictionCurve kGrassSideways{0.3f, 0.65f, 0.9f, 0.5f, 1.0f};
constexpr float kParticleSlip = 0.25f;  // combined wheel slip above which gravel and grass throw dust

// ---- Nitro pickups ------------------------------------------------------------------------------------
constexpr float kNitroValue = 3.0f;                   // s of boost each
constexpr float kNitroSpin = 2.0f;                    // degrees per physics step about each own axis
constexpr Vector3 kNitroSize{4.0f, 1.5f, 2.0f};       // m, trigger box
constexpr Vector3 kNitroDrawnSize{1.2f, 0.6f, 0.6f};  // m, the canister drawn in its middle
constexpr float kNitroHeight = 0.75f;                 // m, box centre above the track
// The dashboard at the screen's bottom right (GUI pixels from that corner): speed, gear, and the
// stored boost on a bar whose full scale is three pickups.
constexpr Rect kSpeedRect{-200.0f, -110.0f, 190.0f, 36.0f};
constexpr Rect kGearRect{-200.0f, -72.0f, 190.0f, 36.0f};
constexpr Rect kNitroBarRect{-200.0f, -30.0f, 150.0f, 20.0f};
constexpr int kDashboardFontSize = 24;               // points
constexpr float kNitroBarFull = 3.0f * kNitroValue;  // s

// ---- The car --------------------------------------------------------------------------------------------
constexpr float kCarMass = 1200.0f;             // kg
constexpr Vector3 kBodySize{1.8f, 0.7f, 4.3f};  // m, lower body box
constexpr float kBodyClearance = 0.25f;         // m from the road to the body's bottom
constexpr float kCabinHeight = 0.6f;            // m above the body
constexpr float kCentreHeight = 0.45f;          // m: centre of mass above the road
constexpr float kWheelRadius = 0.32f;           // m
constexpr float kTrack = 1.55f;                 // m between left and right wheel centres
constexpr float kWheelbase = 2.6f;              // m
constexpr float kSpring = 24000.0f;             // N/m per wheel
constexpr float kDamper = 3000.0f;              // N s/m per wheel
constexpr float kTravel = 0.2f;                 // m of suspension
constexpr float kTarget = 0.3f;                 // 0 extended .. 1 compressed
constexpr float kWheelMass = 18.0f;             // kg, for the wheels' spin inertia
constexpr float kWheelDamping = 0.25f;          // N m s per rad/s
constexpr float kRollingResistance = 0.012f;    // x load x radius
constexpr float kAngularDrag = 0.3f;            // 1/s
constexpr float kGravity = 9.81f;               // m/s^2, for the springs' rest compression
// Springs and bars roll the body 5 degrees per g, as road cars do (4-8; 30 kN/m springs with
// bars of a whole spring's travel held it to 1.8).
constexpr float kAntiRoll = 0.15f * kSpring * kTravel;  // N per unit of travel difference
// Drive and steering (speeds in the drive's unit, m/s x 3.6128316).
// The road rider: the centre line, a lap after lap, a point every kRoadPointSpacing.
constexpr float kRoadPointSpacing = 10.0f;          // m
constexpr float kRoadCruise = 150.0f;               // km/h down the straights
constexpr float kRoadCornerAcceleration = 6.0f;     // m/s^2: the bends at about 75 km/h
constexpr float kRoadBraking = 6.0f;                // m/s^2
constexpr float kRoadFollowGap = 15.0f;             // m
constexpr float kRoadMaxThrottle = 1.0f;            // the pedal
constexpr float kRoadSpeedGain = 0.1f;              // pedal per km/h
constexpr float kRoadBrakeMargin = 5.0f;            // km/h
constexpr float kRoadBrakeMin = 0.3f;               // of the pedal
constexpr float kRoadBrakeRest = 0.5f;              // s
constexpr float kRoadMaxBrake = 1.0f;               // of the lever
constexpr float kRoadLookAheadTime = 0.8f;          // s
constexpr float kRoadMinLookAhead = 8.0f;           // m
constexpr float kRoadMaxLookAhead = 40.0f;          // m
constexpr float kRoadSteerTrim = 0.5f;              // steering per second per radian
constexpr float kRoadSensorHeight = 0.5f;           // m above the car's root
constexpr float kRoadSensorStart = 3.0f;            // m ahead of the root, past the bumper
constexpr float kRoadCrashWait = 3.0f;              // s
constexpr float kRoadTippedAngle = 60.0f;           // degrees
constexpr float kWorldFloor = kGrassLevel - 50.0f;  // m: below it a body is out of the world
constexpr float kWorldEdgeInterval = 0.5f;          // s
constexpr float kMaxSteer = 30.0f;                  // degrees at standstill
constexpr float kHighSpeedSteer = 8.0f;             // degrees at kSteerLimitSpeed
constexpr float kSteerLimitSpeed = 150.0f;          // speed unit
constexpr float kSteerRate = 90.0f;                 // degrees per second
// The pedal brakes all four wheels alike: the unloaded rears slide and the fronts' 1300 N m stop the
// car from 100 km/h in about 42 m, 0.95 g (road cars 35-45 m; 650 N m took 58 m).
constexpr float kBrakeTorque = 1300.0f;      // N m per wheel at full pedal
constexpr float kHandbrakeTorque = 2500.0f;  // N m per rear wheel
constexpr float kReverseEngage = 3.0f;       // speed unit
constexpr float kStandstill = 1.0f;          // speed unit
constexpr float kAirDrag = 0.4f;             // kg/m: about 1 kN at 50 m/s
// Gearbox: about 58, 94, 131, 171 km/h at the up-shifts, 234 km/h at the limiter in fifth.
constexpr float kEngineTorque = 250.0f;  // N m
constexpr float kFinalDrive = 3.9f;
constexpr float kReverseRatio = 3.2f;
constexpr float kMaxRpm = 6800.0f;          // rpm
constexpr float kShiftUpRpm = 6000.0f;      // rpm
constexpr float kShiftDownRpm = 2500.0f;    // rpm
constexpr float kSlipLimit = 0.3f;          // driven-wheel forward slip counted as wheel spin
constexpr float kNitroTorqueFactor = 1.6f;  // engine torque multiplier while boosting
// Fuel: a 45 l tank, 0.0008 l/s idling and 0.006 l/s at full throttle (a long ride never empties it).
constexpr float kTankCapacity = 45.0f;      // l
constexpr float kIdleUse = 0.0008f;         // l/s
constexpr float kFullThrottleUse = 0.006f;  // l/s
constexpr int kPushPower = 300;             // N m on each rear wheel once space starts the push
// Engine sound: pitch 0.5 at rest, 2.5 at 6000 rpm.
constexpr float kPitchMultiplier = 3000.0f;  // rpm per unit of pitch
constexpr float kPitchModifier = 0.5f;
constexpr float kSpatialBlend = 0.8f;
constexpr float kReverb = 0.2f;

// ---- Geometry ---------------------------------------------------------------------------------------

struct Sample {
    Vector3 position;
    Vector3 direction;
};

Sample sampleAt(float along) {
    const float length = TestTrack::lapLength();
    float s = std::fmod(along, length);
    if (s < 0.0f) s += length;
    const float L = TestTrack::kStraight;
    const float R = TestTrack::kRadius;
    const float bend = kPi * R;
    if (s < L) return {{0.0f, 0.0f, s}, {0.0f, 0.0f, 1.0f}};
    s -= L;
    if (s < bend) {
        const float a = s / R;
        return {{R - R * std::cos(a), 0.0f, L + R * std::sin(a)}, {std::sin(a), 0.0f, std::cos(a)}};
    }
    s -= bend;
    if (s < L) return {{2.0f * R, 0.0f, L - s}, {0.0f, 0.0f, -1.0f}};
    s -= L;
    const float a = s / R;
    return {{R + R * std::cos(a), 0.0f, -R * std::sin(a)}, {-std::sin(a), 0.0f, -std::cos(a)}};
}

// Right of a driving direction in the ground plane.
Vector3 rightOf(Vector3 direction) { return {direction.z, 0.0f, -direction.x}; }

// A sound loop synthesized for the track's clips: a buzz of a base tone and its next two
// harmonics, whole periods long so it loops without a click.
constexpr int kClipRate = 22050;  // samples per second, mono
AudioClip& toneClip(Engine& engine, const std::string& name, float hertz, float seconds, float level) {
    const int periods = std::max(1, static_cast<int>(hertz * seconds));
    const int count = static_cast<int>(std::lround(static_cast<float>(periods) * kClipRate / hertz));
    std::vector<float> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float phase =
            2.0f * kPi * static_cast<float>(periods) * static_cast<float>(i) / static_cast<float>(count);
        samples[static_cast<std::size_t>(i)] =
            level * (0.6f * std::sin(phase) + 0.3f * std::sin(2.0f * phase) + 0.1f * std::sin(3.0f * phase));
    }
    return engine.service<AssetStore>().create<AudioClip>(name, std::move(samples), 1, kClipRate);
}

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

// The track as tiles of triangle mesh, each tagged with its surface.
void buildTrack(Engine& engine) {
    Scene& scene = engine.scene();
    Material& asphalt = paint(engine, "asphalt", {0.2f, 0.2f, 0.22f, 1.0f});
    Material& gravel = paint(engine, "gravel", {0.55f, 0.5f, 0.4f, 1.0f});
    Transform& track = scene.createObject("track").transform();
    const int samples = static_cast<int>(std::lround(TestTrack::lapLength() / kSampleStep));
    const int perTile = static_cast<int>(kTileLength / kSampleStep);
    const float step = TestTrack::lapLength() / static_cast<float>(samples);
    for (int from = 0, index = 0; from < samples; from += perTile, ++index) {
        const int to = std::min(from + perTile, samples);
        const float middle = (static_cast<float>(from + to) / 2.0f) * step;
        const bool onGravel = middle > TestTrack::kGravelFrom && middle < TestTrack::kGravelTo;
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        for (int i = from; i <= to; ++i) {
            const Sample s = sampleAt(static_cast<float>(i) * step);
            vertices.push_back(s.position - rightOf(s.direction) * TestTrack::kHalfWidth);
            vertices.push_back(s.position + rightOf(s.direction) * TestTrack::kHalfWidth);
        }
        for (int i = 0; i < to - from; ++i) {
            const int l = 2 * i;
            triangles.insert(triangles.end(), {l, l + 2, l + 1, l + 1, l + 2, l + 3});  // faces up
        }
        GameObject& tile = scene.createObject("track tile " + std::to_string(index), &track);
        tile.setTag(onGravel ? kGravelTag : kAsphaltTag);
        tile.addComponent<MeshCollider>([&](MeshCollider& mesh) {
            mesh.setMesh(std::move(vertices), std::move(triangles));
            mesh.setFriction(kBodyFriction);
        });
        addModel(engine, tile, "track_tile", onGravel ? gravel : asphalt);
    }
    GameObject& grass = scene.createObject(kGrassName);
    grass.transform().setPosition({0.0f, kGrassLevel, 0.0f});
    grass.addComponent<PlaneCollider>([](PlaneCollider& plane) { plane.setFriction(kBodyFriction); });
    addModel(engine, grass, "grass", paint(engine, "grass", {0.2f, 0.45f, 0.15f, 1.0f}), kGrassDrawnSize,
             {0.0f, -kGrassDrawnSize.y / 2.0f, 0.0f});
}

ForwardSlip forwardOf(const WheelFrictionCurve& c) {
    ForwardSlip s;
    s.asymptoteslip = c.asymptoteSlip;
    s.asymptotevalue = c.asymptoteValue;
    s.extremumslip = c.extremumSlip;
    s.extremumvalue = c.extremumValue;
    s.Stiffness = c.stiffness;
    return s;
}

SideSlip sidewaysOf(const WheelFrictionCurve& c) {
    return {c.asymptoteSlip, c.asymptoteValue, c.extremumSlip, c.extremumValue, c.stiffness};
}

// The surface presets, and a dust particle template for the loose surfaces: the car's surface
// component copies it once per surface, and the particle tidier gathers the copies.
ESSurfacePreset& buildSurfaces(Engine& engine) {
    Scene& scene = engine.scene();
    GameObject& templates = scene.createObject("particle templates");
    GameObject& dust = scene.createObject("dust", &templates.transform());
    dust.setTag(ESParticleManager::kTag);
    ParticleSystem& dustSystem = dust.addComponent<ParticleSystem>([](ParticleSystem& p) {
        p.startLifetime = 1.5f;  // s
        p.startSpeed = 2.0f;     // m/s
        p.startSize = 0.6f;      // m
        p.maxParticles = 200;
        p.shapeAngle = 30.0f;                 // degrees
        p.emission().setRateOverTime(40.0f);  // particles per second while a wheel slides
    });
    templates.setActive(false);

    AssetStore& assets = engine.service<AssetStore>();
    auto surface = [&](const char* name, const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways) {
        AddSurface s;
        s.SurfaceName = name;
        s.usewheelfrictincurve = true;
        s.forwardslip = forwardOf(forward);
        s.sideslip = sidewaysOf(sideways);
        s.clip = &assets.create<AudioClip>(std::string(name) + "_roll", 2.0f);
        return s;
    };
    return scene.createObject("surfaces").addComponent<ESSurfacePreset>([&](ESSurfacePreset& preset) {
        AddSurface asphalt = surface("asphalt", kAsphaltForward, kAsphaltSideways);
        asphalt.IsTerrain = false;
        asphalt.TagName = kAsphaltTag;
        AddSurface gravel = surface("gravel", kGravelForward, kGravelSideways);
        gravel.IsTerrain = false;
        gravel.TagName = kGravelTag;
        gravel.ParticleTemplate = &dustSystem;
        gravel.EmitParticle = true;
        AddSurface grass = surface("grass", kGrassForward, kGrassSideways);
        grass.IsTerrain = true;
        grass.TerrainName = kGrassName;
        grass.ParticleTemplate = &dustSystem;
        grass.EmitParticle = true;
        preset.addsurface = {asphalt, gravel, grass};
        preset.m_surafaceFoldout.assign(3, 0);
        preset.wheelcolliderpreset.assign(3, 0);
    });
}

void buildPickups(Engine& engine) {
    Scene& scene = engine.scene();
    Material& glow = paint(engine, "nitro", {0.1f, 0.6f, 1.0f, 1.0f});
    AudioClip& sound = toneClip(engine, "nitro_pickup", 880.0f, 0.4f, 0.5f);
    Transform& holder = scene.createObject("nitro pickups").transform();
    int index = 0;
    for (float along : TestTrack::kNitroAt) {
        GameObject& pickup = scene.createObject("nitro " + std::to_string(index++), &holder);
        pickup.transform().setPosition(TestTrack::pointAt(along) + Vector3{0.0f, kNitroHeight, 0.0f});
        pickup.transform().setRotation(Quaternion::lookRotation(TestTrack::directionAt(along)));
        pickup.addComponent<BoxCollider>([](BoxCollider& box) {
            box.setSize(kNitroSize);
            box.setIsTrigger(true);
        });
        pickup.addComponent<ESNitroSetup>([&](ESNitroSetup& nitro) {
            nitro.NitroValue = kNitroValue;
            nitro.RotationSpeed = kNitroSpin;
            nitro.PickUpSound = &sound;
        });
        addModel(engine, pickup, "nitro_pickup", glow, kNitroDrawnSize);
    }
}

CarTuning carTuning() {
    const float rest = kCarMass * kGravity / 4.0f / kSpring;  // m the spring yields at rest
    const float wheelY = kWheelRadius + kTravel - (kTarget * kTravel + rest);
    WheelTuning wheel;
    wheel.radius = kWheelRadius;
    wheel.suspensionDistance = kTravel;
    wheel.suspensionSpring = {kSpring, kDamper, kTarget};
    wheel.mass = kWheelMass;
    wheel.wheelDampingRate = kWheelDamping;
    wheel.forwardFriction = kAsphaltForward;
    wheel.sidewaysFriction = kAsphaltSideways;
    wheel.rollingResistance = kRollingResistance;
    const float halfTrack = kTrack / 2.0f;
    const float halfBase = kWheelbase / 2.0f;
    const float bodyTop = kBodyClearance + kBodySize.y;
    CarTuning car;
    car.name = TestTrack::kCarName;
    car.tag = "Player";
    car.mass = kCarMass;
    car.drag = 0.0f;
    car.angularDrag = kAngularDrag;
    car.centerOfMass = Vector3{0.0f, kCentreHeight, 0.1f};  // a little ahead of the middle: the engine
    car.colliders = {
        {"body", {0.0f, kBodyClearance + kBodySize.y / 2.0f, 0.0f}, {}, kBodySize, kBodyFriction, false, ""},
        {"cabin",
         {0.0f, bodyTop + kCabinHeight / 2.0f, -0.2f},
         {},
         {kBodySize.x * 0.9f, kCabinHeight, 2.2f},
         kBodyFriction,
         false,
         ""},
    };
    car.wheels = {{"wheel FL", {-halfTrack, wheelY, halfBase}, true, wheel},
                  {"wheel FR", {halfTrack, wheelY, halfBase}, true, wheel},
                  {"wheel RL", {-halfTrack, wheelY, -halfBase}, false, wheel},
                  {"wheel RR", {halfTrack, wheelY, -halfBase}, false, wheel}};
    car.wheelMesh = "test_car_wheel";
    car.wheelColor = Color::black();
    car.bodyMesh = "test_car_body";
    car.bodyColor = {0.9f, 0.75f, 0.1f, 1.0f};
    return car;
}

GameObject& buildCar(Engine& engine, ESSurfacePreset& surfaces) {
    const CarRig rig = CarRig::build(engine.scene(), carTuning(), Vector3::zero());
    GameObject& car = *rig.root;
    std::vector<Ref<WheelCollider>> all(rig.wheels.begin(), rig.wheels.end());
    std::vector<Ref<WheelCollider>> front(rig.frontWheels.begin(), rig.frontWheels.end());
    std::vector<Ref<WheelCollider>> rear(rig.rearWheels.begin(), rig.rearWheels.end());
    AudioSource& engineSound = car.addComponent<AudioSource>([](AudioSource& source) {
        source.playOnAwake = false;
        source.maxDistance = 300.0f;  // m
    });
    // The record is read into the drive's inputs before the drive's own step.
    car.addComponent<TrafficCarInput>();
    TrafficCarGearbox& gearbox = car.addComponent<TrafficCarGearbox>([&](TrafficCarGearbox& g) {
        g.gearRatios = {3.4f, 2.1f, 1.5f, 1.15f, 0.9f};
        g.finalDrive = kFinalDrive;
        g.engineTorque = kEngineTorque;
        g.reverseRatio = kReverseRatio;
        g.maxRpm = kMaxRpm;
        g.shiftUpRpm = kShiftUpRpm;
        g.shiftDownRpm = kShiftDownRpm;
        g.sliplimit = kSlipLimit;
        g.nitroTorqueFactor = kNitroTorqueFactor;
        g.pickupSource = &engineSound;
    });
    TrafficCarFuel& fuel = car.addComponent<TrafficCarFuel>([](TrafficCarFuel& f) {
        f.capacity = kTankCapacity;
        f.fuel = kTankCapacity;
        f.idleUse = kIdleUse;
        f.fullThrottleUse = kFullThrottleUse;
    });
    car.addComponent<TrafficCarDrive>([&](TrafficCarDrive& d) {
        d.body = rig.body;
        d.gearbox = &gearbox;
        d.drivenWheels = front;
        d.steeredWheels = front;
        d.brakedWheels = all;
        d.handbrakeWheels = rear;
        d.maxSteerAngle = kMaxSteer;
        d.highSpeedSteerAngle = kHighSpeedSteer;
        d.steerLimitSpeed = kSteerLimitSpeed;
        d.steerSpeed = kSteerRate;
        d.brakeTorque = kBrakeTorque;
        d.handbrakeTorque = kHandbrakeTorque;
        d.reverseEngageSpeed = kReverseEngage;
        d.standstillSpeed = kStandstill;
        d.airDrag = kAirDrag;
        d.usefuel = true;
        d.fuelmanager = &fuel;
    });
    car.addComponent<TrafficCarSurface>([&](TrafficCarSurface& s) {
        s.preset = &surfaces;
        s.wheels = all;
        s.particleSlip = kParticleSlip;
    });
    for (const std::vector<WheelCollider*>* axle : {&rig.frontWheels, &rig.rearWheels}) {
        car.addComponent<ESSpringBalance>([&](ESSpringBalance& bar) {
            bar.m_mywheelleft = axle->front();  // tuning order: left, then right
            bar.m_mywheelright = axle->back();
            bar.AntiRollFactor = kAntiRoll;
        });
    }
    car.addComponent<ESAudioSystem>([&](ESAudioSystem& sound) {
        sound.PitchModifier = kPitchModifier;
        sound.PitchMultiplier = kPitchMultiplier;
        sound.reverb = kReverb;
        // Tones at the engine's firing rate near 3000 rpm; the pitch moves them with the engine speed.
        sound.enginesound = &toneClip(engine, "car_engine", 100.0f, 1.0f, 0.4f);
        sound.acceleratehigh = &toneClip(engine, "car_accelerate_high", 100.0f, 1.0f, 0.5f);
        sound.acceleratelow = &toneClip(engine, "car_accelerate_low", 100.0f, 1.0f, 0.35f);
        sound.deccelarate = &toneClip(engine, "car_decelerate", 100.0f, 1.0f, 0.25f);
        sound.idle = &toneClip(engine, "car_idle", 100.0f, 1.0f, 0.2f);
        sound.spatialblend = kSpatialBlend;
        sound._soundtype = ESAudioSystem::SoundType::Advanced;
    });
    car.addComponent<carScript>([&](carScript& push) {
        push.wheelRL = rig.rearWheels.front();
        push.wheelRR = rig.rearWheels.back();
        push.enginePower = kPushPower;
    });
    return car;
}

}  // namespace

float TestTrack::lapLength() { return 2.0f * kStraight + 2.0f * kPi * kRadius; }
Vector3 TestTrack::pointAt(float along) { return sampleAt(along).position; }
Vector3 TestTrack::directionAt(float along) { return sampleAt(along).direction; }

void TestTrack::build(Engine& engine) {
    Scene& scene = engine.scene();
    buildTrack(engine);
    ESSurfacePreset& surfaces = buildSurfaces(engine);
    buildPickups(engine);
    scene.createObject("skid marks").addComponent<ESSkidManager>();
    scene.createObject("particles").addComponent<ESParticleManager>();
    scene.createObject("game manager").addComponent<ESGameManager>();

    GameObject& scenario = scene.createObject(controlHub::kObjectName);
    controlHub& record = scenario.addComponent<controlHub>();
    scenario.addComponent<KeyboardRiderInput>([&](KeyboardRiderInput& keyboard) {
        keyboard.record = &record;
        keyboard.throttle = 1.0f;  // a car has no boost key: W is full throttle
    });
    GameObject& car = buildCar(engine, surfaces);
    scene.createObject("world edge").addComponent<WorldEdge>([&](WorldEdge& edge) {
        edge.floor = kWorldFloor;
        edge.player = &car;
        edge.restartPosition = car.transform().position();
        edge.checkInterval = kWorldEdgeInterval;
    });
    scene.createObject("road line").addComponent<RoadLine>([&](RoadLine& road) {
        const int points = static_cast<int>(std::ceil(lapLength() / kRoadPointSpacing));
        for (int i = 0; i < points; ++i) {
            road.points.push_back(sampleAt(lapLength() * static_cast<float>(i) / static_cast<float>(points)).position);
        }
        road.closed = true;
        road.vehicle = &car.transform();
        road.cruiseSpeed = kRoadCruise;
        road.cornerAcceleration = kRoadCornerAcceleration;
        road.braking = kRoadBraking;
        road.followGap = kRoadFollowGap;
        road.wheelbase = kWheelbase;
        road.steerAtRest = kMaxSteer;
        road.steerAtSpeed = kHighSpeedSteer;
        road.steerLimitSpeed = kSteerLimitSpeed / TrafficCarDrive::kSpeedUnit * 3.6f;  // km/h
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

    GameObject& dashboard = scene.createObject("dashboard");
    auto label = [&](const char* name, Rect at) {
        return &scene.createObject(name, &dashboard.transform()).addComponent<TextLabel>([&](TextLabel& text) {
            text.fontSize = kDashboardFontSize;
            text.anchor = {1.0f, 1.0f};
            text.rect = at;
        });
    };
    TextLabel* speed = label("speed", kSpeedRect);
    TextLabel* gear = label("gear", kGearRect);
    Slider& nitro = scene.createObject("nitro", &dashboard.transform()).addComponent<Slider>([](Slider& bar) {
        bar.anchor = {1.0f, 1.0f};
        bar.rect = kNitroBarRect;
    });
    dashboard.addComponent<TrafficCarDashboard>([&](TrafficCarDashboard& d) {
        d.drive = car.getComponent<TrafficCarDrive>();
        d.gearbox = car.getComponent<TrafficCarGearbox>();
        d.speed = speed;
        d.gear = gear;
        d.nitro = &nitro;
        d.nitroCapacity = kNitroBarFull;
    });

    GameObject& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition(car.transform().position() + Vector3{0.0f, 2.5f, -7.0f});
    camera.addComponent<Camera>();
    camera.addComponent<ESThirdPersonCarmera>([&](ESThirdPersonCarmera& chase) {
        chase.Target = &car;
        chase._lerptype = ESThirdPersonCarmera::LerpType::Linear;
    });
}

}  // namespace lanesplit
