#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/RaceDirector.h"
#include "platform/outside/RiderCameraRig.h"
#include "shell/CameraSoundSwitch.h"

namespace lanesplit {
namespace {

// A riding set-up: the director with the player's bike and its four-view camera rig, and the two
// sound sets, both shown as the scene leaves them.
void buildRide(Engine& engine) {
    Scene& scene = engine.scene();
    GameObject& bike = scene.createObject("Bike");
    bike.addComponent<MotorbikeDrive>();
    auto& rig = scene.createObject("rig").addComponent<RiderCameraRig>([&](RiderCameraRig& r) {
        for (const char* view : {"chase", "far", "helmet", "side"}) r.views.emplace_back(&scene.createObject(view));
    });
    scene.createObject("director").addComponent<RaceDirector>([&](RaceDirector& d) {
        d.player = &bike;
        d.bikeCameraRig = &rig;
    });
    GameObject& exterior = scene.createObject("exterior sound");
    GameObject& helmet = scene.createObject("helmet sound");
    scene.createObject("sound switch").addComponent<CameraSoundSwitch>([&](CameraSoundSwitch& s) {
        s.exteriorSound = &exterior;
        s.helmetSound = &helmet;
    });
}

class CameraSoundSwitchTest : public ::testing::Test {
protected:
    Engine engine;

    void load(int buildIndex) {
        engine.scenes().add("ride", buildIndex, buildRide);
        ASSERT_TRUE(engine.loadSceneNow(buildIndex));
    }
    GameObject& object(const char* name) { return *engine.scene().find(name); }
    CameraSoundSwitch& soundSwitch() { return *engine.scene().findObjectOfType<CameraSoundSwitch>(); }
    RiderCameraRig& rig() { return *engine.scene().findObjectOfType<RiderCameraRig>(); }
};

TEST_F(CameraSoundSwitchTest, ShowsTheHelmetSetOnlyInTheHelmetView) {
    load(3);
    GameObject& exterior = object("exterior sound");
    GameObject& helmet = object("helmet sound");
    engine.runFrame(0.02f);  // finds the drive and the rig, nothing else
    EXPECT_FALSE(soundSwitch().IsGarage);
    EXPECT_EQ(soundSwitch().bikeCam.get(), &rig());
    EXPECT_EQ(soundSwitch().bikeDrive.get(), object("Bike").getComponent<MotorbikeDrive>());
    struct Case {
        int view;
        bool exterior;
        bool helmet;
    };
    const Case cases[] = {
        {0, true, true},                     // view 0 as at the start: the scene's states are kept
        {1, true, false},                    // an outside view
        {2, false, true},                    // the helmet view (helmetCameraID 2)
        {3, true, false},                    // from the helmet view to the next: exterior again
        {2, false, true}, {0, true, false},  // from the helmet view back to the default view
    };
    for (const Case& row : cases) {
        rig().Switch = row.view;
        engine.runFrame(0.02f);
        EXPECT_EQ(soundSwitch().currentCam, row.view);
        EXPECT_EQ(exterior.activeSelf(), row.exterior) << "view " << row.view;
        EXPECT_EQ(helmet.activeSelf(), row.helmet) << "view " << row.view;
    }
}

TEST_F(CameraSoundSwitchTest, FollowsTheRigsOwnViewChanges) {
    load(3);
    engine.runFrame(0.02f);
    GameObject& exterior = object("exterior sound");
    GameObject& helmet = object("helmet sound");
    rig().CameraSwitch();  // to view 1
    rig().CameraSwitch();  // to view 2, both within one frame
    engine.runFrame(0.02f);
    EXPECT_FALSE(exterior.activeSelf());
    EXPECT_TRUE(helmet.activeSelf());
    rig().CameraSwitch();
    rig().CameraSwitch();  // wraps to view 0
    engine.runFrame(0.02f);
    EXPECT_TRUE(exterior.activeSelf());
    EXPECT_FALSE(helmet.activeSelf());
}

TEST_F(CameraSoundSwitchTest, LeavesTheSoundSetsAloneInTheGarageScene) {
    load(CameraSoundSwitch::kGarageBuildIndex);
    GameObject& exterior = object("exterior sound");
    GameObject& helmet = object("helmet sound");
    helmet.setActive(false);
    for (int view : {0, 1, 2, 3, 2, 0}) {
        rig().Switch = view;
        engine.runFrame(0.02f);
        EXPECT_TRUE(exterior.activeSelf()) << "view " << view;
        EXPECT_FALSE(helmet.activeSelf()) << "view " << view;
    }
    EXPECT_TRUE(soundSwitch().IsGarage);
    EXPECT_FALSE(soundSwitch().bikeCam);  // it never even looks for the rig
}

TEST_F(CameraSoundSwitchTest, KeepsLookingUntilTheDirectorIsThere) {
    GameObject& exterior = engine.scene().createObject("exterior sound");
    auto& sound = engine.scene().createObject("switch").addComponent<CameraSoundSwitch>(
        [&](CameraSoundSwitch& s) { s.exteriorSound = &exterior; });
    for (int i = 0; i < 3; ++i) engine.runFrame(0.02f);
    EXPECT_FALSE(sound.bikeCam);
    GameObject& bike = engine.scene().createObject("Bike");
    auto& rig = engine.scene().createObject("rig").addComponent<RiderCameraRig>();
    engine.scene().createObject("director").addComponent<RaceDirector>([&](RaceDirector& d) {
        d.player = &bike;  // no drive on it yet
        d.bikeCameraRig = &rig;
    });
    rig.Switch = 1;
    engine.runFrame(0.02f);
    engine.runFrame(0.02f);
    EXPECT_EQ(sound.bikeCam.get(), &rig);
    EXPECT_FALSE(sound.bikeDrive);
    EXPECT_EQ(sound.currentCam, 0);  // nothing applied while the drive is missing
    bike.addComponent<MotorbikeDrive>();
    engine.runFrame(0.02f);  // found
    engine.runFrame(0.02f);  // applied
    EXPECT_EQ(sound.currentCam, 1);
    EXPECT_TRUE(exterior.activeSelf());
}

}  // namespace
}  // namespace lanesplit
