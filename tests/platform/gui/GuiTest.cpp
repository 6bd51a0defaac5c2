#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/gui/Slider.h"
#include "platform/gui/TextLabel.h"
#include "platform/gui/TextMesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace lanesplit {
namespace {

// Draws a resized copy of the "label" style in black, then a box with the skin's box style in a
// tint that changes each pass.
class Overlay : public ComponentOf<Overlay> {
public:
    int passes = 0;
    void onGui() override {
        Gui& gui = engine().service<Gui>();
        ++passes;
        // A copy, not a reference: changing the size through a reference would alter the skin for
        // everything drawn with it later.
        GuiStyle large = gui.skin().label();
        large.fontSize = 40;
        gui.color = Color::black();
        gui.label(Rect(gui.screenWidth() * 0.875f, gui.screenHeight() * 0.9f, 120, 80), std::to_string(passes), large);
        // Odd passes are green and even ones red, so the colour shows which pass an item came
        // from.
        gui.color = passes % 2 ? Color::green() : Color::red();
        gui.box(Rect(10, 10, 180, 20), "help", gui.skin().box());
    }
};

class GuiPass : public ::testing::Test {
protected:
    Engine engine;
    Gui& gui = engine.service<Gui>();
};

TEST_F(GuiPass, EachPassLeavesItsOwnItemList) {
    engine.scene().createObject("hud").addComponent<Overlay>();
    engine.runFrame(0.02f);
    engine.runFrame(0.02f);

    ASSERT_EQ(gui.items().size(), 2u);  // the first pass's items are gone
    const GuiItem& speed = gui.items()[0];
    EXPECT_EQ(speed.kind, GuiItemKind::Label);
    // The overlay has counted two passes by now, so this text proves that the list belongs to the
    // second one.
    EXPECT_EQ(speed.text, "2");
    EXPECT_EQ(speed.style, "label");
    EXPECT_EQ(speed.fontSize, 40);
    EXPECT_EQ(speed.color, Color::black());
    // 800 * 0.875 = 700 and 600 * 0.9 = 540.
    EXPECT_EQ(speed.rect, Rect(700, 540, 120, 80));  // 800 x 600 headless screen

    const GuiItem& help = gui.items()[1];
    EXPECT_EQ(help.kind, GuiItemKind::Box);
    EXPECT_EQ(help.style, "box");
    EXPECT_EQ(help.color, Color::red());        // the tint set just before it
    EXPECT_EQ(gui.skin().label().fontSize, 0);  // resizing a copy leaves the skin alone
}

TEST_F(GuiPass, AShorterPassShowsOnlyItsOwnItems) {
    gui.beforeGui();
    // The first pass is larger in both ways, with more items and a longer text, so that anything
    // left over from it would show up in the second.
    gui.label(Rect(0, 0, 1, 1), "a label long enough to leave the short string buffer");
    gui.box(Rect(0, 1, 1, 1), "second");
    gui.beforeGui();
    gui.box(Rect(0, 2, 1, 1), "new", gui.skin().box());
    ASSERT_EQ(gui.items().size(), 1u);
    EXPECT_EQ(gui.items()[0].kind, GuiItemKind::Box);
    EXPECT_EQ(gui.items()[0].text, "new");
    EXPECT_EQ(gui.items()[0].style, "box");
    EXPECT_EQ(gui.items()[0].rect, Rect(0, 2, 1, 1));
}

TEST_F(GuiPass, TintStartsWhiteInEveryPassAndScreenSizeIsSettable) {
    // No object in this scene draws, so the white found after the frame can come only from the
    // start of the pass.
    gui.color = Color::blue();
    gui.setScreenSize(1920, 1080);
    engine.runFrame(0.02f);
    EXPECT_EQ(gui.color, Color::white());
    gui.label(Rect(0, 0, 1, 1), "x");
    EXPECT_EQ(gui.items().back().color, Color::white());
    EXPECT_EQ(gui.screenWidth(), 1920);
    EXPECT_EQ(gui.screenHeight(), 1080);
}

TEST_F(GuiPass, SkinStylesAreReplaceableAndUnknownNamesFallBackToLabel) {
    GuiStyle big("label");
    big.fontSize = 18;
    // The style is stored under its own name, so this one takes the place of the skin's "label".
    gui.skin().setStyle(big);
    EXPECT_EQ(gui.skin().label().fontSize, 18);
    EXPECT_EQ(gui.skin().style("no such style").name, "label");
    EXPECT_TRUE(gui.skin().hasStyle("box"));
}

TEST(Slider, ValueStaysWithinItsBounds) {
    Engine engine;
    Slider& slider = engine.scene().createObject("slider").addComponent<Slider>();
    struct Row {
        float maximum;
        float value;
        float expected;
    };
    const Row rows[] = {
        {10.0f, 4.0f, 4.0f},    // inside the range
        {10.0f, 12.0f, 10.0f},  // above the maximum
        {10.0f, -3.0f, 0.0f},   // below the minimum
        {2.0f, 2.0f, 2.0f},     // at the maximum
    };
    for (const Row& row : rows) {
        // The maximum is set first because setValue() clamps to the maximum in force at that
        // moment.
        slider.setMaxValue(row.maximum);
        slider.setValue(row.value);
        EXPECT_FLOAT_EQ(slider.value(), row.expected) << row.maximum << " " << row.value;
    }
    // The maximum is still 2 from the last row, so this 8 is cut to 2. It has to be set again once
    // the maximum is 10, or the value would already lie below 5 and the last step would have
    // nothing to pull down.
    slider.setValue(8.0f);
    slider.setMaxValue(10.0f);
    slider.setValue(8.0f);
    slider.setMaxValue(5.0f);  // lowering the maximum pulls the value down
    EXPECT_FLOAT_EQ(slider.value(), 5.0f);
    // The value sits at the maximum, 5 of 5, which is 1 on the normalized scale.
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 1.0f);
}

TEST(TextMesh, CopiesKeepTheirText) {
    Engine engine;
    GameObject& display = engine.scene().createObject("display");
    // The text is set on the component itself, so it reaches the copy only if instantiate()
    // carries the field over.
    display.addComponent<TextMesh>([](TextMesh& t) { t.text = "57"; });
    GameObject& copy = engine.scene().instantiate(display);
    EXPECT_EQ(copy.getComponent<TextMesh>()->text, "57");
}

}  // namespace
}  // namespace lanesplit

namespace lanesplit {
namespace {

TEST_F(GuiPass, LabelsAndSlidersDrawThemselvesAtTheirAnchoredPlace) {
    // On an 800 x 600 screen, both measured from the bottom right corner.
    GameObject& hud = engine.scene().createObject("hud");
    TextLabel& label = hud.addComponent<TextLabel>([](TextLabel& l) {
        l.text = "3x";
        l.fontSize = 20;
        l.color = Color::red();
        l.anchor = {1.0f, 1.0f};
        l.rect = {-130.0f, -300.0f, 40.0f, 30.0f};
    });
    Slider& bar = engine.scene().createObject("bar").addComponent<Slider>([](Slider& s) {
        s.anchor = {1.0f, 1.0f};
        s.rect = {-100.0f, -40.0f, 100.0f, 20.0f};
        s.setMaxValue(4.0f);
        s.setValue(1.0f);
        s.fillColor = Color::green();
    });
    engine.runFrame(0.02f);
    const auto items = engine.service<Gui>().items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, GuiItemKind::Label);
    EXPECT_EQ(items[0].text, "3x");
    EXPECT_EQ(items[0].fontSize, 20);
    EXPECT_EQ(items[0].rect, Rect(670.0f, 300.0f, 40.0f, 30.0f));
    EXPECT_EQ(items[0].color.g, 0.0f);  // drawn in the label's red
    EXPECT_EQ(items[1].kind, GuiItemKind::Box);
    EXPECT_EQ(items[1].rect, Rect(700.0f, 560.0f, 100.0f, 20.0f));
    // The bar: inside the frame by a tenth of the height, a quarter of the inner width.
    EXPECT_EQ(items[2].kind, GuiItemKind::Fill);
    EXPECT_EQ(items[2].rect, Rect(702.0f, 562.0f, 24.0f, 16.0f));
    EXPECT_EQ(items[2].color.r, 0.0f);

    // An empty label draws nothing; the tint after the pass is as the pass left it.
    label.text.clear();
    bar.setValue(0.0f);
    engine.runFrame(0.02f);
    ASSERT_EQ(engine.service<Gui>().items().size(), 2u);
    EXPECT_EQ(engine.service<Gui>().items()[1].rect.width, 0.0f);
    EXPECT_EQ(engine.service<Gui>().color, Color::white());
}

}  // namespace
}  // namespace lanesplit
