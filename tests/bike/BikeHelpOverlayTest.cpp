/*
 * Checks the riding display by calling onGui() directly and comparing the items that the Gui
 * service recorded. One test pins the complete list with its order, places, fonts and colours; the
 * other varies speed, gear and modes and looks only at the first four items. Items are found by
 * index, so the drawing order is part of what is checked.
 */
#include <gtest/gtest.h>

#include "StagedBike.h"
#include "platform/gui/Gui.h"

namespace lanesplit {
namespace {

// Runs one drawing pass by hand, with beforeGui() ahead of onGui() and no engine frame. The items
// are returned as a copy, so the caller's list does not depend on the Gui's own storage.
std::vector<GuiItem> drawOverlay(StagedBike& rig) {
    Gui& gui = rig.engine.service<Gui>();
    gui.beforeGui();
    rig.bike->onGui();
    return {gui.items().begin(), gui.items().end()};
}

TEST(BikeHelpOverlay, SpeedGearLightsAndHelpLinesInOrder) {
    StagedBike rig;
    rig.bike->bikeSpeed = 57.6f;
    rig.bike->CurrentGear = 4;
    const std::vector<GuiItem> items = drawOverlay(rig);
    // Four labels and nine help boxes. This has to be an ASSERT: the loop below runs over
    // items.size() and would index past the end of expected if there were more.
    ASSERT_EQ(items.size(), 13u);

    struct Expected {
        GuiItemKind kind;
        Rect rect;  // on the default 800 x 600 screen
        const char* text;
        int fontSize;
        Color color;
    };
    // The test leaves ESP and isReverseOn untouched, so both lights are expected in their off
    // colour.
    const Color grey = Color::gray();
    // The help boxes start 15 pixels apart but are 20 high, so neighbours overlap by 5.
    const Expected expected[] = {
        {GuiItemKind::Label, {700, 540, 120, 80}, "58", 40, Color::black()},  // speed, rounded
        {GuiItemKind::Label, {608, 528, 60, 80}, "5", 40, Color::black()},    // gear index 4 shows 5
        {GuiItemKind::Label, {708, 516, 60, 40}, "ESP", 22, grey},            // aid off
        {GuiItemKind::Label, {708, 576, 60, 40}, "REAR", 14, grey},           // forward mode
        {GuiItemKind::Box, {10, 10, 180, 20}, "A,W,S,D - main control", 14, Color::white()},
        {GuiItemKind::Box, {10, 25, 220, 20}, "2 - more power to accelerate", 14, Color::white()},
        {GuiItemKind::Box, {10, 40, 120, 20}, "X - rear brake", 14, Color::white()},
        {GuiItemKind::Box, {10, 55, 320, 20}, "Q,E,F,V - shift center of mass of biker", 14, Color::white()},
        {GuiItemKind::Box, {10, 70, 320, 20}, "R - restart / RightShift+R - full restart", 14, Color::white()},
        {GuiItemKind::Box, {10, 85, 180, 20}, "RMB - rotate camera around", 14, Color::white()},
        {GuiItemKind::Box, {10, 100, 120, 20}, "Z - turn on/off ESP", 14, Color::white()},
        {GuiItemKind::Box, {10, 115, 320, 20}, "C - toggle reverse", 14, Color::white()},
        {GuiItemKind::Box, {10, 130, 320, 20}, "Esc - return to main menu", 14, Color::white()},
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(items[i].kind, e.kind) << i;
        // Positions get a small float tolerance, while sizes must match exactly.
        EXPECT_NEAR(items[i].rect.x, e.rect.x, 1e-3f) << i;
        EXPECT_NEAR(items[i].rect.y, e.rect.y, 1e-3f) << i;
        EXPECT_EQ(items[i].rect.width, e.rect.width) << i;
        EXPECT_EQ(items[i].rect.height, e.rect.height) << i;
        EXPECT_EQ(items[i].text, e.text) << i;
        EXPECT_EQ(items[i].fontSize, e.fontSize) << i;
        EXPECT_EQ(items[i].style, "label") << i;  // copies of the skin's label style
        EXPECT_EQ(items[i].color, e.color) << i;
    }
    // The help boxes were recorded in white, so the tint has to be set to black after the last of
    // them.
    EXPECT_EQ(rig.engine.service<Gui>().color, Color::black());  // tint left black
}

TEST(BikeHelpOverlay, SpeedHasNoDecimalsAndLightsShowTheModes) {
    struct Case {
        float kmh;
        int gear;
        bool esp;
        bool reverse;
        const char* speed;
        const char* gearText;
    };
    // The rows cover all four combinations of the two modes, so neither light can depend on the
    // other. 57.5 is exact as a float and therefore a true tie.
    const Case cases[] = {
        {57.4f, 0, true, false, "57", "1"},  // rounds down; ESP light green
        {0.4f, 1, false, true, "0", "2"},    // REAR light red in reverse
        {57.5f, 2, true, true, "58", "3"},   // a half rounds up
        {123.0f, 3, false, false, "123", "4"},
    };
    for (const Case& c : cases) {
        StagedBike rig;
        rig.bike->bikeSpeed = c.kmh;
        rig.bike->CurrentGear = c.gear;
        rig.bike->ESP = c.esp;
        rig.bike->isReverseOn = c.reverse;
        const std::vector<GuiItem> items = drawOverlay(rig);
        // Indices 0 to 3 are speed, gear, ESP and REAR, the order pinned by the test above;
        // changing it in onGui() means updating both tests.
        EXPECT_EQ(items[0].text, c.speed) << c.kmh;
        EXPECT_EQ(items[1].text, c.gearText) << c.kmh;
        EXPECT_EQ(items[2].color, c.esp ? Color::green() : Color::gray()) << c.kmh;
        EXPECT_EQ(items[3].color, c.reverse ? Color::red() : Color::gray()) << c.kmh;
    }
}

}  // namespace
}  // namespace lanesplit
