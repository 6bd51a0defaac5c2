#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameFlow.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/outside/MenuPanel.h"
#include "platform/outside/VehicleSelection.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Garage.h"
#include "scenes/PedalPark.h"

namespace lanesplit {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

// The play window's flow without the window: keys go to the engine's input as the window feeds
// them, one press a frame, with frames run between.
struct Game {
    explicit Game(const std::string& prefsName)
        : prefs(fs::temp_directory_path() / ("lanesplit-flow-" + std::to_string(::getpid()) + "-" + prefsName)) {
        fs::remove(prefs);
        engine.service<Preferences>().setPath(prefs.string());
        registerBuiltInScenes(engine.scenes());
        engine.loadSceneNow(GameFlow::kStartScene);
    }
    ~Game() { fs::remove(prefs); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            flow.beforeFrame();
            engine.runFrame(kFrame);
            flow.afterFrame();
        }
    }
    void press(KeyCode key) {
        engine.service<Input>().pressKey(key);
        frames(1);
        engine.service<Input>().releaseKey(key);
        frames(2);
    }
    std::string scene() const { return engine.activeSceneName(); }

    fs::path prefs;
    Engine engine;
    GameFlow flow{engine};
};

// From a fresh start, Enter on each screen with its defaults reaches a ride in three presses: the
// consent question (answered and stored once), the main menu, the garage's Start. Esc goes back
// to the menu, which then asks nothing.
TEST(GameFlow, ThreeEntersFromAFreshStartRideAndEscReturnsToTheMenu) {
    Game game("fresh");
    game.frames(2);
    ASSERT_EQ(game.scene(), "menu");
    EXPECT_FALSE(game.engine.service<Preferences>().hasKey("consent"));
    game.press(KeyCode::Return);
    EXPECT_EQ(game.scene(), "menu");
    EXPECT_EQ(game.engine.service<Preferences>().getInt("consent", -1), 1);  // the first answer: no personal ads
    game.press(KeyCode::Return);
    EXPECT_EQ(game.scene(), Garage::kName);
    game.press(KeyCode::Return);
    EXPECT_TRUE(GameFlow::isRide(game.scene())) << game.scene();
    game.frames(10);
    game.press(KeyCode::Escape);
    EXPECT_EQ(game.scene(), "menu");
    // Asked once: the menu now shows its own buttons.
    const MenuPanel* panel = game.engine.scene().findObjectOfType<MenuPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->buttons.front(), "Garage");
}

// The garage's choices reach the ride: a paint chosen with the arrows is on the ridden bike, and a
// pedal bike chosen for the pedal park is the one the park's vehicle selection takes.
TEST(GameFlow, TheGaragesPaintAndVehicleAreRidden) {
    Game game("choice");
    game.engine.service<Preferences>().setInt("consent", 0);
    game.engine.loadSceneNow(Garage::kName);
    game.frames(2);
    // Focus starts on Start; up twice is Paint, right steps from the bike's red to deep blue.
    for (KeyCode key : {KeyCode::UpArrow, KeyCode::UpArrow, KeyCode::RightArrow, KeyCode::DownArrow, KeyCode::DownArrow,
                        KeyCode::Return}) {
        game.press(key);
    }
    ASSERT_EQ(game.scene(), "street");
    game.frames(3);
    const MeshRenderer* body = GameFlow::riddenBody(game.engine);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->sharedMaterial(0)->color, Color(Color32{20, 60, 170, 255}));
    // A restart rides the same choice.
    game.engine.loadSceneNow("street");
    game.frames(3);
    body = GameFlow::riddenBody(game.engine);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->sharedMaterial(0)->color, Color(Color32{20, 60, 170, 255}));
    // Ridden again from the menu's quick ride, the street has its own paint.
    game.engine.loadSceneNow("menu");
    game.frames(3);
    game.engine.loadSceneNow("street");
    game.frames(3);
    body = GameFlow::riddenBody(game.engine);
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->sharedMaterial(0)->color, Color(Color32{20, 60, 170, 255}));

    game.engine.loadSceneNow(Garage::kName);
    game.frames(2);
    // Vehicle row: right twice is the mountain bike, which only the pedal park carries.
    for (KeyCode key : {KeyCode::UpArrow, KeyCode::UpArrow, KeyCode::UpArrow, KeyCode::RightArrow, KeyCode::RightArrow,
                        KeyCode::DownArrow, KeyCode::DownArrow, KeyCode::DownArrow, KeyCode::Return}) {
        game.press(key);
    }
    ASSERT_EQ(game.scene(), PedalPark::kName);
    game.frames(3);
    const VehicleSelection* selection = game.engine.scene().findObjectOfType<VehicleSelection>();
    ASSERT_NE(selection, nullptr);
    ASSERT_GE(selection->chosen, 0);
    EXPECT_EQ(selection->vehicles[std::size_t(selection->chosen)]->name(), PedalPark::kMountainBikeName);
}

}  // namespace
}  // namespace lanesplit
