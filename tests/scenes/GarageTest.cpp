/*
 * Loads the first built-in scene, the garage, and runs it for 300 frames while the mouse drags the
 * camera round the bike. The sound switch gets what could set it off, a race director and a camera
 * rig whose view keeps changing, and must still leave both sound sets as they were. The camera
 * must end up at its set distance from the bike.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/RaceDirector.h"
#include "platform/outside/RiderCameraRig.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Garage.h"
#include "shell/CameraSoundSwitch.h"
#include "shell/ESThirdPersonCamera360.h"

namespace lanesplit {
namespace {

TEST(GarageScene, OrbitsTheBikeOnItsStandAndLeavesTheSoundSetsAlone) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow(0));
    EXPECT_EQ(engine.activeSceneName(), Garage::kName);
    GameObject& bike = *engine.scene().find("Bike");
    auto& orbit = *engine.scene().findObjectOfType<ESThirdPersonCamera360>();
    auto& sound = *engine.scene().findObjectOfType<CameraSoundSwitch>();
    GameObject& exterior = *sound.exteriorSound;
    GameObject& helmet = *sound.helmetSound;
    // Taken before the first frame, so the checks at the end compare with the state the scene
    // loaded in, whichever set that shows.
    const bool exteriorShown = exterior.activeSelf();
    const bool helmetShown = helmet.activeSelf();

    // Even with a race director and a rig in the scene, the switch does nothing here.
    if (!bike.getComponent<MotorbikeDrive>()) bike.addComponent<MotorbikeDrive>();
    auto& rig = engine.scene().createObject("rig").addComponent<RiderCameraRig>();
    engine.scene().createObject("director").addComponent<RaceDirector>([&](RaceDirector& d) {
        d.player = &bike;
        d.bikeCameraRig = &rig;
    });
    Input& input = engine.service<Input>();
    for (int frame = 0; frame < 300; ++frame) {
        // Steps through 0, 1, 2, 3 and round again, so the view changes on every frame.
        rig.Switch = frame % 4;
        input.setAxis("Mouse X", 20.0f);  // the player drags around the bike
        engine.runFrame(1.0f / 60.0f);
    }
    EXPECT_TRUE(sound.IsGarage);
    EXPECT_EQ(exterior.activeSelf(), exteriorShown);
    EXPECT_EQ(helmet.activeSelf(), helmetShown);
    EXPECT_EQ(orbit.Target.get(), &bike);
    EXPECT_GT(orbit.mouseX, 360.0f);  // dragged all the way round
    const Vector3 offset = orbit.transform().position() - bike.transform().position();
    // Height is left out, so only the distance over the ground counts: an offset of 3 in x and 4
    // in z gives 5 at any y.
    EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.z * offset.z), orbit.DistanceFromTarget, 0.05f);
}

}  // namespace
}  // namespace lanesplit
