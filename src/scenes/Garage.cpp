#include "scenes/Garage.h"

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/effects/Light.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetStore.h"
#include "platform/scene/Transform.h"
#include "shell/CameraSoundSwitch.h"
#include "shell/ESThirdPersonCamera360.h"

namespace lanesplit {

namespace {

// Stand top: the bike's wheels rest at this height above the floor, metres.
constexpr float kStandHeight = 0.3f;
// Wheel radius and wheelbase of the show bike, metres.
constexpr float kWheelRadius = 0.32f;
constexpr float kWheelbase = 1.4f;
// Orbit camera: distance behind the bike and greatest lift above it, metres.
constexpr float kOrbitDistance = 4.0f;
constexpr float kOrbitLift = 1.5f;
// Length of the looping idle engine sound, seconds.
constexpr float kIdleClipLength = 2.0f;

void addPart(Engine& engine, GameObject& parent, const std::string& name, Vector3 localPosition, Color color) {
    AssetStore& assets = engine.service<AssetStore>();
    GameObject& part = engine.scene().createObject(name, &parent.transform());
    part.transform().setLocalPosition(localPosition);
    Mesh& mesh = assets.create<Mesh>(name, 1);
    Material& material = assets.create<Material>(name, color);
    part.addComponent<MeshFilter>([&](MeshFilter& f) { f.sharedMesh = &mesh; });
    part.addComponent<MeshRenderer>().setSharedMaterial(&material);
}

GameObject& addBox(Engine& engine, const std::string& name, Vector3 position, Vector3 size) {
    GameObject& box = engine.scene().createObject(name);
    box.transform().setPosition(position);
    box.addComponent<BoxCollider>([&](BoxCollider& collider) { collider.setSize(size); });
    return box;
}

// An engine-sound set: a looping idle sound on its own object under the camera.
GameObject& addSoundSet(Engine& engine, Transform& parent, const std::string& name, AudioClip& clip, bool active) {
    GameObject& set = engine.scene().createObject(name, &parent);
    set.setActive(active);
    set.addComponent<AudioSource>([&](AudioSource& source) {
        source.setClip(&clip);
        source.loop = true;
    });
    return set;
}

}  // namespace

void Garage::build(Engine& engine) {
    Scene& scene = engine.scene();

    GameObject& lamp = scene.createObject("Ceiling Light");
    lamp.transform().setPosition({0.0f, 3.5f, 0.0f});
    lamp.addComponent<Light>([](Light& light) { light.range = 12.0f; });

    addBox(engine, "Floor", {0.0f, -0.05f, 0.0f}, {12.0f, 0.1f, 12.0f});
    addBox(engine, "Bike Stand", {0.0f, kStandHeight / 2.0f, 0.0f}, {0.6f, kStandHeight, kWheelbase + 0.9f});

    // The show bike stands on the stand, its wheels resting on its top.
    GameObject& bike = scene.createObject("Bike");
    bike.transform().setPosition({0.0f, kStandHeight, 0.0f});
    addPart(engine, bike, "Body", {0.0f, kWheelRadius + 0.35f, 0.0f}, {0.8f, 0.1f, 0.1f, 1.0f});
    addPart(engine, bike, "Front Wheel", {0.0f, kWheelRadius, kWheelbase / 2.0f}, {0.05f, 0.05f, 0.05f, 1.0f});
    addPart(engine, bike, "Rear Wheel", {0.0f, kWheelRadius, -kWheelbase / 2.0f}, {0.05f, 0.05f, 0.05f, 1.0f});

    GameObject& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0.0f, kStandHeight + 1.0f, -kOrbitDistance});
    camera.addComponent<Camera>();
    camera.addComponent<ESThirdPersonCamera360>([](ESThirdPersonCamera360& orbit) {
        orbit.findbyname = true;
        orbit.Gameobjname = "Bike";
        orbit.DistanceFromTarget = kOrbitDistance;
        orbit.ClampValue = kOrbitLift;
    });
    AudioClip& idle = engine.service<AssetStore>().create<AudioClip>("engine_idle", kIdleClipLength);
    GameObject& exterior = addSoundSet(engine, camera.transform(), "Engine Sound Exterior", idle, true);
    GameObject& helmet = addSoundSet(engine, camera.transform(), "Engine Sound Helmet", idle, false);
    camera.addComponent<CameraSoundSwitch>([&](CameraSoundSwitch& sound) {
        sound.exteriorSound = &exterior;
        sound.helmetSound = &helmet;
    });
}

}  // namespace lanesplit
