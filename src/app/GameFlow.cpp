/*
 * Carries a ride choice made elsewhere into the scene it was made for, and leads back from a ride
 * to the start scene on Escape. afterFrame() compares the active scene's name and the load count
 * with those it last saw, and once the new scene has run a frame it calls applyChoice(), which
 * selects the vehicle and paints the body found by riddenBody(). The choice itself lives in the
 * shared RideChoice service.
 */
#include "app/GameFlow.h"

#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/outside/RideChoice.h"
#include "platform/outside/VehicleSelection.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "rider/ExtraVisualConfig.h"
#include "scenes/Garage.h"
#include "scenes/Menu.h"

namespace lanesplit {

namespace {

// The size test must come first: the subtraction is unsigned and would wrap for a text shorter
// than `end`.
bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Material names of the vehicles' paint, in the order looked for: the motorbikes' bodywork, a
// car's paint, a pedal bike's frame (the rigs name them so).
bool isPaint(const Material& material, int kind) {
    switch (kind) {
        case 0:
            return material.name == "bodywork" || material.name == "bodywork (Instance)";
        case 1:
            return endsWith(material.name, " paint") || endsWith(material.name, " paint (Instance)");
        default:
            return endsWith(material.name, " frame") || endsWith(material.name, " frame (Instance)");
    }
}

}  // namespace

GameFlow::GameFlow(Engine& engine) : engine_(engine) { engine_.service<RideChoice>(); }

bool GameFlow::isRide(const std::string& scene) { return scene != Menu::kName && scene != Garage::kName; }

void GameFlow::beforeFrame() {
    if (isRide(engine_.activeSceneName()) && engine_.service<Input>().getKeyDown(KeyCode::Escape)) {
        engine_.loadScene(kStartScene);
    }
}

void GameFlow::afterFrame() {
    RideChoice& choice = engine_.service<RideChoice>();
    // The load count reveals a reload, which leaves the name unchanged.
    if (engine_.activeSceneName() != scene_ || choice.loads() != sceneLoad_) {
        scene_ = engine_.activeSceneName();
        sceneLoad_ = choice.loads();
        framesInScene_ = 0;
        // A choice holds for its place, reloads included, until another scene loads.
        if (choice.scene != scene_) choice.pending = false;
        return;  // the new scene has not run a frame yet
    }
    // The counter passes 1 once per load, so the choice is applied a single time, one call after
    // the change was noticed. `pending` stays set, which lets a reload apply it again.
    if (++framesInScene_ == 1) applyChoice();
}

MeshRenderer* GameFlow::riddenBody(Engine& engine) {
    const Scene& scene = engine.scene();
    const GameObject* chosen = nullptr;
    // With no selection, a negative index or an empty reference, `chosen` stays null and the whole
    // scene is searched.
    if (const VehicleSelection* selection = scene.findObjectOfType<VehicleSelection>();
        selection && selection->chosen >= 0) {
        chosen = selection->vehicles[std::size_t(selection->chosen)].get();
    }
    const std::vector<MeshRenderer*> renderers =
        chosen ? chosen->getComponentsInChildren<MeshRenderer>(true) : scene.findObjectsOfType<MeshRenderer>();
    // The kind is the outer loop, so "bodywork" on the last renderer still beats a car's paint on
    // the first.
    for (int kind = 0; kind < 3; ++kind) {
        for (MeshRenderer* renderer : renderers) {
            const Material* material = renderer->sharedMaterial(0);
            if (material && isPaint(*material, kind)) return renderer;
        }
    }
    return nullptr;
}

void GameFlow::applyChoice() {
    RideChoice& choice = engine_.service<RideChoice>();
    if (!choice.pending || choice.scene != scene_) return;
    if (VehicleSelection* selection = engine_.scene().findObjectOfType<VehicleSelection>()) {
        for (std::size_t i = 0; i < selection->vehicles.size(); ++i) {
            const GameObject* vehicle = selection->vehicles[i].get();
            if (vehicle && vehicle->name() == choice.vehicle) selection->Choose(static_cast<int>(i));
        }
    }
    if (!choice.painted) return;
    // Runs after the vehicle is chosen, because riddenBody() looks at the selection's current
    // index.
    MeshRenderer* body = riddenBody(engine_);
    if (!body) return;
    // A component already on the body is reused and keeps its Body and ArrayColor; just a new one
    // gets them filled in. CurrentColor is set for both.
    ExtraVisualConfig* paint = body->gameObject().getComponent<ExtraVisualConfig>();
    if (!paint) {
        paint = &body->gameObject().addComponent<ExtraVisualConfig>([&](ExtraVisualConfig& p) {
            p.Body = body;
            p.ArrayColor = {choice.paint};
        });
    }
    paint->CurrentColor = choice.paint;
    paint->SetFinalColor();
}

}  // namespace lanesplit
