#include "scenes/Garage.h"

#include <string>
#include <vector>

#include "outside/RaceMenu.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/effects/Light.h"
#include "platform/engine/Engine.h"
#include "platform/outside/MenuPanel.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetStore.h"
#include "platform/scene/Transform.h"
#include "rider/ExtraVisualConfig.h"
#include "rigs/RigParts.h"
#include "scenes/Highway.h"
#include "scenes/Menu.h"
#include "scenes/PedalPark.h"
#include "scenes/ProvingGround.h"
#include "scenes/Street.h"
#include "scenes/TestTrack.h"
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
// The view the garage opens on: turned this far round from behind the bike and this high above
// it, so the show bike is seen three-quarters on, wheels, tank and seat at once.
constexpr float kOrbitStartTurn = 140.0f;  // degrees
constexpr float kOrbitStartLift = 0.9f;    // m
// The show bike's paint as it leaves the factory, and the colours the menu offers.
constexpr Color32 kBodyColor{204, 26, 26, 255};
std::vector<Color32> paintPalette() {
    return {
        {204, 26, 26, 255},    // racing red
        {20, 60, 170, 255},    // deep blue
        {240, 240, 235, 255},  // pearl white
        {25, 25, 28, 255},     // gloss black
        {250, 170, 20, 255},   // signal orange
        {40, 150, 70, 255},    // green
    };
}
std::vector<std::string> paintNames() {
    return {"racing red", "deep blue", "pearl white", "gloss black", "signal orange", "green"};
}
// What the race menu offers: the vehicles as the riding scenes name them, and the places with the
// vehicles each carries (bit i: vehicle i).
constexpr const char* kMotorbike = "motorbike";
std::vector<std::string> offeredVehicles() {
    return {kMotorbike, PedalPark::kRoadBikeName, PedalPark::kMountainBikeName, TestTrack::kCarName};
}
struct Place {
    const char* scene;
    const char* name;
    int carries;
};
constexpr Place kPlaces[] = {
    {Street::kName, "the street", 1 << 0},
    {Highway::kName, "the highway", 1 << 0},
    {ProvingGround::kName, "the proving ground", 1 << 0},
    {TestTrack::kName, "the test track", 1 << 3},
    {PedalPark::kName, "the pedal park", 1 << 1 | 1 << 2},
};
// The race menu's rows on screen, GUI pixels: centred on the screen's right half.
constexpr Vector2 kMenuAnchor{0.5f, 0.2f};
constexpr Vector2 kMenuOffset{40.0f, 0.0f};
constexpr Vector2 kMenuButtonSize{300.0f, 44.0f};
constexpr float kMenuSpacing = 10.0f;
constexpr float kMenuTitleHeight = 60.0f;
constexpr int kMenuFontSize = 20;       // points
constexpr int kMenuTitleFontSize = 32;  // points
// Orbit rate: degrees of turn per unit of "Mouse X" per second of physics steps (the window feeds
// 0.1 units per pixel dragged, so about 0.2 degrees a pixel).
constexpr float kOrbitSensitivity = 100.0f;
// Length of the looping idle engine sound, seconds.
constexpr float kIdleClipLength = 2.0f;

// Drawn sizes of the show bike's parts, metres: the bodywork between the wheels, its middle this
// high above the axles; the fork raked back from the front axle to the steering head, the swing
// arm from the rear axle forward to its pivot, and the handlebar over the head.
constexpr Vector3 kBodySize{0.42f, 0.6f, 1.2f};
constexpr float kBodyAboveAxles = 0.3f;
constexpr Vector3 kWheelSize{0.16f, 2.0f * kWheelRadius, 2.0f * kWheelRadius};
constexpr Vector3 kSteeringHead{0.0f, kWheelRadius + 0.5f, kWheelbase / 2.0f - 0.2f};
constexpr Vector3 kSwingArmPivot{0.0f, kWheelRadius + 0.05f, -0.15f};
constexpr Vector3 kForkSize{0.24f, 0.0f, 0.06f};      // the length is the head's distance from the axle
constexpr Vector3 kSwingArmSize{0.26f, 0.07f, 0.0f};  // the length is the pivot's distance from the axle
constexpr Vector3 kHandlebarSize{0.7f, 0.04f, 0.04f};
constexpr Vector3 kHandlebarAbove{0.0f, 0.1f, -0.06f};
constexpr Color kMetalColor{0.55f, 0.55f, 0.58f, 1.0f};
// Drawn colours, 0..1 per channel: a concrete floor and a dark steel stand.
constexpr Color kFloorColor{0.45f, 0.45f, 0.47f, 1.0f};
constexpr Color kStandColor{0.15f, 0.15f, 0.17f, 1.0f};

// A part drawn as a shape filling `size` (metres) around it.
MeshRenderer& addPart(Engine& engine, GameObject& parent, const std::string& name, Vector3 localPosition, Color color,
                      const std::string& shape, Vector3 size) {
    AssetStore& assets = engine.service<AssetStore>();
    GameObject& part = engine.scene().createObject(name, &parent.transform());
    part.transform().setLocalPosition(localPosition);
    Mesh& mesh = assets.create<Mesh>(shape, 1);
    mesh.size = size;
    Material& material = assets.create<Material>(name, color);
    part.addComponent<MeshFilter>([&](MeshFilter& f) { f.sharedMesh = &mesh; });
    MeshRenderer& renderer = part.addComponent<MeshRenderer>();
    renderer.setSharedMaterial(&material);
    return renderer;
}

// A solid box, drawn filling its collider in the colour.
GameObject& addBox(Engine& engine, const std::string& name, Vector3 position, Vector3 size, Color color) {
    GameObject& box = engine.scene().createObject(name);
    box.transform().setPosition(position);
    box.addComponent<BoxCollider>([&](BoxCollider& collider) { collider.setSize(size); });
    AssetStore& assets = engine.service<AssetStore>();
    Mesh& mesh = assets.create<Mesh>("box", 1);
    mesh.size = size;
    Material& material = assets.create<Material>(name, color);
    box.addComponent<MeshFilter>([&](MeshFilter& f) { f.sharedMesh = &mesh; });
    box.addComponent<MeshRenderer>().setSharedMaterial(&material);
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

    addBox(engine, "Floor", {0.0f, -0.05f, 0.0f}, {12.0f, 0.1f, 12.0f}, kFloorColor);
    addBox(engine, "Bike Stand", {0.0f, kStandHeight / 2.0f, 0.0f}, {0.6f, kStandHeight, kWheelbase + 0.9f},
           kStandColor);

    // The show bike stands on the stand, its wheels resting on its top.
    GameObject& bike = scene.createObject("Bike");
    bike.transform().setPosition({0.0f, kStandHeight, 0.0f});
    MeshRenderer& body =
        addPart(engine, bike, "Body", {0.0f, kWheelRadius + kBodyAboveAxles, 0.0f}, kBodyColor, "bike_body", kBodySize);
    const Vector3 frontAxle{0.0f, kWheelRadius, kWheelbase / 2.0f};
    const Vector3 rearAxle{0.0f, kWheelRadius, -kWheelbase / 2.0f};
    RigParts::strut(scene, "Fork", &bike.transform(), frontAxle, kSteeringHead, Vector3::up(), kForkSize, "fork",
                    "Fork", kMetalColor);
    RigParts::strut(scene, "Swing Arm", &bike.transform(), rearAxle, kSwingArmPivot, Vector3::forward(), kSwingArmSize,
                    "swing_arm", "Swing Arm", kMetalColor);
    addPart(engine, bike, "Handlebar", kSteeringHead + kHandlebarAbove, kMetalColor, "handlebar", kHandlebarSize);
    MeshRenderer& front = addPart(engine, bike, "Front Wheel", {0.0f, kWheelRadius, kWheelbase / 2.0f},
                                  {0.05f, 0.05f, 0.05f, 1.0f}, "wheel", kWheelSize);
    MeshRenderer& rear = addPart(engine, bike, "Rear Wheel", {0.0f, kWheelRadius, -kWheelbase / 2.0f},
                                 {0.05f, 0.05f, 0.05f, 1.0f}, "wheel", kWheelSize);
    // Paint: the body's one slot; the wheels keep their black unless a scene asks for painted rims.
    ExtraVisualConfig& paint = bike.addComponent<ExtraVisualConfig>([&](ExtraVisualConfig& p) {
        p.hasSecond = false;
        p.hasThird = false;
        p.Body = &body;
        p.wheels1 = &front;
        p.wheels2 = &rear;
        p.CurrentColor = kBodyColor;
        p.FinalColor = kBodyColor;
        p.ArrayColor = paintPalette();
        p.BodyOrder = 0;
        p.BodyOrder3 = 0;
        p.BodyOrder4 = 0;
    });
    // The panel first: the race menu reads what the panel saw in the same frame.
    GameObject& raceMenu = scene.createObject("Race Menu");
    MenuPanel& rows = raceMenu.addComponent<MenuPanel>([](MenuPanel& panel) {
        panel.title = "Garage";
        panel.anchor = kMenuAnchor;
        panel.offset = kMenuOffset;
        panel.buttonSize = kMenuButtonSize;
        panel.spacing = kMenuSpacing;
        panel.titleHeight = kMenuTitleHeight;
        panel.fontSize = kMenuFontSize;
        panel.titleFontSize = kMenuTitleFontSize;
        panel.focusColor = Color::yellow();
    });
    raceMenu.addComponent<RaceMenu>([&](RaceMenu& menu) {
        menu.vehicle = &paint;
        menu.palette = paintPalette();
        menu.paintNames = paintNames();
        menu.panel = &rows;
        menu.vehicles = offeredVehicles();
        for (const Place& place : kPlaces) {
            menu.places.emplace_back(place.scene);
            menu.placeNames.emplace_back(place.name);
            menu.placeCarries.push_back(place.carries);
        }
        menu.backScene = Menu::kName;
    });

    GameObject& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0.0f, kStandHeight + 1.0f, -kOrbitDistance});
    camera.addComponent<Camera>();
    camera.addComponent<ESThirdPersonCamera360>([](ESThirdPersonCamera360& orbit) {
        orbit.findbyname = true;
        orbit.Gameobjname = "Bike";
        orbit.DistanceFromTarget = kOrbitDistance;
        orbit.ClampValue = kOrbitLift;
        orbit.Sensitivity = kOrbitSensitivity;
        orbit.mouseX = kOrbitStartTurn;
        orbit.mouseY = -kOrbitStartLift;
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
