/*
 * Stages figures on the bikes, runs a frame and compares the texts, needle and slider that the
 * displays show. The sources are set by hand, so a test exercises reading, rounding and limiting
 * rather than driving. The displays update during runFrame, so a changed figure is checked only
 * after a frame has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/gui/Slider.h"
#include "platform/gui/TextLabel.h"
#include "platform/gui/TextMesh.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/NitrousTank.h"
#include "platform/outside/PedalBikeBody.h"
#include "platform/outside/PedalChaseCamera.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "shell/HudFrameCounter.h"
#include "shell/NitrousUI.h"
#include "shell/Speddometer.h"
#include "shell/SpeddometerOut.h"
#include "shell/Speedometer.h"

namespace lanesplit {
namespace {

// GoogleTest builds a new fixture for each test, so objects and the frame counter start afresh.
class DisplaysTest : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene() { return engine.scene(); }
    TextMesh& mesh(const char* name) { return scene().createObject(name).addComponent<TextMesh>(); }
    TextLabel& label(const char* name) { return scene().createObject(name).addComponent<TextLabel>(); }
};

TEST_F(DisplaysTest, DashboardsShowSpeedGearAndTheNeedleAngle) {
    auto& drive = scene().createObject("bike").addComponent<MotorbikeDrive>();
    drive.setEnabled(false);  // the figures are staged, not driven
    TextMesh& speed = mesh("speed");
    TextMesh& gear = mesh("gear");
    TextMesh& outSpeed = mesh("out speed");
    TextMesh& outGear = mesh("out gear");
    Transform& needle = scene().createObject("needle").transform();
    auto& dash = scene().createObject("dash").addComponent<Speddometer>([&](Speddometer& s) {
        s.Speedo = &speed;
        s.Gear = &gear;
        s.bikeDrive = &drive;
        s.NeedleRPM = &needle;
    });
    scene().createObject("out").addComponent<SpeddometerOut>([&](SpeddometerOut& s) {
        s.Speedo = &outSpeed;
        s.Gear = &outGear;
        s.bikeDrive = &drive;
    });
    struct Case {
        float speed, rpm;
        int gear;
        const char* speedText;
        const char* gearText;
        float angle;  // degrees
    };
    // The needle moves one degree per 20 rpm and is held between 0 and 211: 4219 rpm gives 210.95,
    // while 4220 gives exactly 211 and 9000 is cut to it. Both dashboards must show the same
    // texts.
    const Case cases[] = {
        {0.0f, 0.0f, 0, "0", "0", 0.0f},           // at rest; the gear as stored, no offset
        {57.9f, 2000.0f, 2, "57", "2", 100.0f},    // truncated, 20 rpm a degree
        {99.99f, 4219.0f, 3, "99", "3", 210.95f},  // just short of the stop
        {180.5f, 4220.0f, 5, "180", "5", 211.0f},  // at the stop
        {250.0f, 9000.0f, 5, "250", "5", 211.0f},  // beyond it
        {3.0f, -500.0f, 0, "3", "0", 0.0f},        // a negative engine speed reads 0 degrees
        {NAN, NAN, 1, "0", "1", 0.0f},             // figures that are not numbers read 0
    };
    for (const Case& c : cases) {
        drive.speed = c.speed;
        drive.motorRPM = c.rpm;
        drive.currentGear = c.gear;
        engine.runFrame(0.02f);
        EXPECT_EQ(speed.text, c.speedText) << c.speed;
        EXPECT_EQ(gear.text, c.gearText);
        EXPECT_EQ(outSpeed.text, c.speedText);
        EXPECT_EQ(outGear.text, c.gearText);
        EXPECT_NEAR(dash.thisAngle, c.angle, 1e-3f) << c.rpm;
        // The needle turns the negative way about its local z axis.
        const Vector3 tip = needle.localRotation() * Vector3::up();
        // atan2 returns angles from -180 to 180, so an expected angle above 180 is moved down by a
        // full turn: 211 is compared as -149. Taking x before y measures the angle from the up
        // direction.
        EXPECT_NEAR(std::atan2(tip.x, tip.y) * 180.0f / 3.14159265f, c.angle > 180.0f ? c.angle - 360.0f : c.angle,
                    1e-2f);
    }
    // The table has seven rows and each runs one frame; a row added there changes this number.
    EXPECT_EQ(engine.service<HudFrameCounter>().framesDrawn(), 7);  // one a frame, however many displays
}

TEST_F(DisplaysTest, PedalSpeedometerShowsRoundedMilesPerHourAndTheGearFromOne) {
    GameObject& bike = scene().createObject("pedal bike");
    auto& body = bike.addComponent<PedalBikeBody>();
    GameObject& camera = scene().createObject("Main Camera");
    auto& chase = camera.addComponent<PedalChaseCamera>();
    TextLabel& mph = label("mph");
    TextLabel& gear = label("gear");
    auto& speedometer = scene().createObject("hud").addComponent<Speedometer>([&](Speedometer& s) {
        s.mph = &mph;
        s.gear = &gear;
    });
    // A marker text: if it survives the first frame, the display wrote nothing while the camera
    // had no bike to look at.
    mph.text = "scene text";
    engine.runFrame(0.02f);
    EXPECT_EQ(speedometer.cam.get(), &chase);
    EXPECT_EQ(mph.text, "scene text");  // nothing to show until the camera looks at a bike
    // Looking at the bike is what leads the display to its body: controller is checked after the
    // very next frame.
    chase.lookAt = &bike.transform();
    struct Case {
        float metresPerSecond;
        int gear;
        const char* mphText;
        const char* gearText;
    };
    // Lets a row state its speed in mph. For the halves, converting back has to give exactly 2.5
    // and 3.5, or they would not be ties: 2.5 goes down to 2 and 3.5 up to 4.
    const float toMs = 1.0f / PedalBikeBody::kMsToMph;
    const Case cases[] = {
        {10.0f, 0, "22 Mph", "Gear 1"},       // 22.37 mph
        {2.5f * toMs, 4, "2 Mph", "Gear 5"},  // halves go to the even neighbour
        {3.5f * toMs, 4, "4 Mph", "Gear 5"}, {0.0f, 8, "0 Mph", "Gear 9"},
        {-0.1f, 0, "0 Mph", "Gear 1"},    // creeping back reads 0, not -0
        {-5.0f, 0, "-11 Mph", "Gear 1"},  // rolling back
    };
    for (const Case& c : cases) {
        body.currentSpeed = c.metresPerSecond;
        body.currentGear = c.gear;
        engine.runFrame(0.02f);
        EXPECT_EQ(speedometer.controller.get(), &body);
        EXPECT_EQ(mph.text, c.mphText) << c.metresPerSecond;
        EXPECT_EQ(gear.text, c.gearText);
    }
}

TEST_F(DisplaysTest, NitrousDisplayShowsTanksAndTheCurrentTanksFill) {
    GameObject& ui = scene().createObject("nitrous ui");
    // Created as a child of the display's object, because the display is given no slider and has
    // to find one below itself.
    Slider& slider = scene().createObject("fill", &ui.transform()).addComponent<Slider>();
    TextLabel& tanks = label("tanks");
    auto& display = ui.addComponent<NitrousUI>([&](NitrousUI& n) {
        n.tankNo = &tanks;
        n.inTestScene = true;
    });
    engine.runFrame(0.02f);
    EXPECT_EQ(display.slider.get(), &slider);  // found among its children
    EXPECT_EQ(tanks.text, "");                 // no tank yet: nothing shown
    GameObject& bike = scene().createObject("bike");
    auto& tank = bike.addComponent<NitrousTank>([](NitrousTank& t) {
        // The full time of 4 becomes the slider's maximum and the remaining 1 its value, so the
        // fill is 1 / 4 = 0.25.
        t.numberOfTanks = 3;
        t.ogTimeToEmptyTanks = 4.0f;
        t.timeToEmptyTank = 1.0f;
    });
    display.nitrousScript = &tank;
    engine.runFrame(0.02f);
    EXPECT_EQ(tanks.text, "3x");
    EXPECT_FLOAT_EQ(slider.maxValue(), 4.0f);
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.25f);
    // nitrousScript is not cleared by the test, so the display itself has to cope with a tank that
    // no longer exists.
    scene().destroy(bike);  // the tank goes: the display keeps its last text
    engine.runFrame(0.02f);
    engine.runFrame(0.02f);
    EXPECT_EQ(tanks.text, "3x");
}

}  // namespace
}  // namespace lanesplit
