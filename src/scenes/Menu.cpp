#include "scenes/Menu.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/effects/Light.h"
#include "platform/engine/Engine.h"
#include "platform/outside/MenuPanel.h"
#include "platform/outside/ObjectPool.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetStore.h"
#include "platform/scene/Transform.h"
#include "scenes/Garage.h"
#include "scenes/Street.h"
#include "shell/Move.h"

namespace lanesplit {

namespace {

// Flyover speed along the road, units per second (about 43 km/h).
constexpr float kFlyoverSpeed = 12.0f;
// Road surface: width across, thickness below the running surface at y = 0, metres.
constexpr float kRoadWidth = 14.0f;
constexpr float kRoadThickness = 0.5f;
// Camera on the travelling object: above and behind it, pitched down toward the road ahead.
constexpr Vector3 kCameraOffset{0.0f, 6.0f, -8.0f};  // metres
constexpr float kCameraPitch = 18.0f;                // degrees, nose down

// Drawn sizes, metres: lamp posts, the rows of trees, the centre line.
constexpr Vector3 kLampPostSize{0.3f, 8.0f, 0.3f};
constexpr Vector3 kTreeRowSize{4.0f, 6.0f, 50.0f};
constexpr Vector3 kCentreLineSize{0.2f, 0.02f, 50.0f};

// The title and the buttons over the flyover, GUI pixels: a column in the screen's middle.
constexpr Vector2 kPanelAnchor{0.5f, 0.3f};
constexpr Vector2 kPanelOffset{-150.0f, 0.0f};
constexpr Vector2 kButtonSize{300.0f, 48.0f};
constexpr float kButtonSpacing = 12.0f;
constexpr float kTitleHeight = 90.0f;
constexpr int kButtonFontSize = 22;  // points
constexpr int kTitleFontSize = 48;   // points
// The ad consent question, wider for its answers.
constexpr Vector2 kConsentOffset{-230.0f, 0.0f};
constexpr Vector2 kConsentButtonSize{460.0f, 48.0f};
constexpr int kConsentTitleFontSize = 24;  // points
// Stored preference the ads manager reads: 1 asks for non-personalised ads only.
constexpr const char* kConsentKey = "consent";
// Buttons by index: the main menu's and the consent question's.
constexpr int kGarageButton = 0;
constexpr int kNonPersonalisedButton = 0;

MenuPanel& addPanel(GameObject& object, const char* title, Vector2 offset, Vector2 buttonSize, int titleFontSize,
                    std::vector<std::string> buttons) {
    return object.addComponent<MenuPanel>([&](MenuPanel& panel) {
        panel.title = title;
        panel.buttons = std::move(buttons);
        panel.anchor = kPanelAnchor;
        panel.offset = offset;
        panel.buttonSize = buttonSize;
        panel.spacing = kButtonSpacing;
        panel.titleHeight = kTitleHeight;
        panel.fontSize = kButtonFontSize;
        panel.titleFontSize = titleFontSize;
        panel.focusColor = Color::yellow();
    });
}

// A drawn part of a tile: a mesh of a shape filling `size` (metres) around the part, with one
// material, at a local position.
void addPart(Engine& engine, GameObject& tile, const std::string& name, Vector3 localPosition, Color color,
             const std::string& shape, Vector3 size, Vector3 center = Vector3::zero()) {
    AssetStore& assets = engine.service<AssetStore>();
    GameObject& part = engine.scene().createObject(name, &tile.transform());
    part.transform().setLocalPosition(localPosition);
    Mesh& mesh = assets.create<Mesh>(shape, 1);
    mesh.size = size;
    mesh.center = center;
    Material& material = assets.create<Material>(name, color);
    part.addComponent<MeshFilter>([&](MeshFilter& f) { f.sharedMesh = &mesh; });
    part.addComponent<MeshRenderer>().setSharedMaterial(&material);
}

// A 50-unit road piece centred on its own position, with a static collider under its surface.
// Centred, because the pool hides a tile once its position is 25 (half a tile) behind the camera:
// just when the camera has passed its far end. Templates stay inactive; the pool shows copies.
GameObject& addTileTemplate(Engine& engine, const std::string& name) {
    GameObject& tile = engine.scene().createObject(name);
    tile.addComponent<BoxCollider>([](BoxCollider& box) {
        box.setCenter({0.0f, -kRoadThickness / 2.0f, 0.0f});
        box.setSize({kRoadWidth, kRoadThickness, Move::kTileLength});
    });
    addPart(engine, tile, name + " Surface", Vector3::zero(), {0.25f, 0.25f, 0.27f, 1.0f}, "box",
            {kRoadWidth, kRoadThickness, Move::kTileLength}, {0.0f, -kRoadThickness / 2.0f, 0.0f});
    return tile;
}

}  // namespace

void Menu::build(Engine& engine) {
    Scene& scene = engine.scene();

    GameObject& sun = scene.createObject("Directional Light");
    sun.transform().setRotation(Quaternion::euler(50.0f, -30.0f, 0.0f));
    sun.addComponent<Light>([](Light& light) { light.type = LightType::Directional; });

    scene.createObject("ObjectPool").addComponent<ObjectPool>();

    // Three distinct stretches, so the no-repeat rule has a real choice.
    GameObject& straight = addTileTemplate(engine, "Road Straight");
    addPart(engine, straight, "Lane Markings", {0.0f, 0.01f, 0.0f}, Color::white(), "box", kCentreLineSize);
    GameObject& lamps = addTileTemplate(engine, "Road Lamps");
    addPart(engine, lamps, "Lamp Post Left", {-8.0f, 4.0f, -15.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, "cylinder",
            kLampPostSize);
    addPart(engine, lamps, "Lamp Post Right", {8.0f, 4.0f, 10.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, "cylinder", kLampPostSize);
    GameObject& trees = addTileTemplate(engine, "Road Trees");
    addPart(engine, trees, "Tree Row Left", {-12.0f, 3.0f, 0.0f}, {0.15f, 0.45f, 0.15f, 1.0f}, "box", kTreeRowSize);
    addPart(engine, trees, "Tree Row Right", {12.0f, 3.0f, 0.0f}, {0.15f, 0.45f, 0.15f, 1.0f}, "box", kTreeRowSize);
    for (GameObject* tile : {&straight, &lamps, &trees}) tile->setActive(false);

    GameObject& flyover = scene.createObject("Flyover");
    flyover.addComponent<Move>([&](Move& move) {
        move.speed = kFlyoverSpeed;
        move.Tiles = {Ref<GameObject>(&straight), Ref<GameObject>(&lamps), Ref<GameObject>(&trees)};
    });
    GameObject& camera = scene.createObject("Main Camera", &flyover.transform());
    camera.setTag("MainCamera");
    camera.transform().setLocalPosition(kCameraOffset);
    camera.transform().setLocalRotation(Quaternion::euler(kCameraPitch, 0.0f, 0.0f));
    camera.addComponent<Camera>();

    // The main menu, and before it, on the first start only, the ad consent question.
    GameObject& main = scene.createObject("Main Menu");
    MenuPanel& buttons =
        addPanel(main, "LANESPLIT", kPanelOffset, kButtonSize, kTitleFontSize, {"Garage", "Quick ride"});
    const Ref<MenuPanel> mainPanel = &buttons;
    buttons.OnActivate.addListener([&engine, mainPanel] {
        if (!mainPanel) return;
        engine.loadScene(mainPanel->activated == kGarageButton ? Garage::kName : Street::kName);
    });
    GameObject& consent = scene.createObject("Ad Consent");
    MenuPanel& question =
        addPanel(consent, "May the ads you see be chosen from what you like?", kConsentOffset, kConsentButtonSize,
                 kConsentTitleFontSize, {"No: only ads not chosen for me", "Yes: ads chosen for me"});
    const Ref<MenuPanel> consentPanel = &question;
    const Ref<GameObject> mainObject = &main;
    const Ref<GameObject> consentObject = &consent;
    question.OnActivate.addListener([&engine, consentPanel, mainObject, consentObject] {
        if (!consentPanel) return;
        Preferences& preferences = engine.service<Preferences>();
        preferences.setInt(kConsentKey, consentPanel->activated == kNonPersonalisedButton ? 1 : 0);
        preferences.save();
        if (consentObject) consentObject->setActive(false);
        if (mainObject) mainObject->setActive(true);
    });
    const bool asked = engine.service<Preferences>().hasKey(kConsentKey);
    consent.setActive(!asked);
    main.setActive(asked);
}

}  // namespace lanesplit
