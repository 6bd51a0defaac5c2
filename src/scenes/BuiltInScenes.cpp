#include "scenes/BuiltInScenes.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Transform.h"
#include "scenes/Garage.h"
#include "scenes/Menu.h"
#include "scenes/ProvingGround.h"

namespace lanesplit {

namespace {

// An empty flat world; the scene every other one is measured against.
void buildEmpty(Engine& engine) {
    GameObject& camera = engine.scene().createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0.0f, 2.0f, -10.0f});
}

}  // namespace

void registerBuiltInScenes(SceneRegistry& registry) {
    registry.add(Garage::kName, Garage::kBuildIndex, Garage::build);
    registry.add(Menu::kName, Menu::kBuildIndex, Menu::build);
    registry.add(ProvingGround::kName, ProvingGround::kBuildIndex, ProvingGround::build);
    registry.add("empty", 99, buildEmpty);
}

}  // namespace lanesplit
