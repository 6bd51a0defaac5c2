#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/effects/Light.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/outside/CameraPostEffects.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/gl/CameraView.h"
#include "platform/render/gl/HeadlessContext.h"
#include "platform/render/gl/Renderer.h"
#include "platform/resources/AssetStore.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 90;

struct Rgb {
    int r, g, b;
};

// A camera at the origin looking along +z over a sky of a known colour, no sun shadows.
class Drawing : public ::testing::Test {
protected:
    Engine engine;
    std::unique_ptr<HeadlessContext> context;
    std::unique_ptr<Renderer> renderer;
    GameObject& eye = engine.scene().createObject("eye");
    Camera& camera = eye.addComponent<Camera>();
    std::vector<std::uint8_t> pixels;

    void SetUp() override {
        std::string error;
        context = HeadlessContext::create(kWidth, kHeight, error);
        ASSERT_TRUE(context) << error;
        engine.service<RenderSettings>().setShadowDistance(0.0f);
    }

    void draw(Color sky, bool dark = false, RendererSettings settings = {}) {
        settings.sky = sky;
        settings.skyZenith = sky;  // one colour all over
        if (dark) {
            settings.ambient = Color::black();
            settings.sunIntensity = 0.0f;
        }
        renderer = std::make_unique<Renderer>(settings);
        context->bind();
        renderer->draw(engine, &camera, kWidth, kHeight);
        context->readPixels(pixels);
        EXPECT_EQ(renderer->problem(), "");
    }
    Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    GameObject& box(Vector3 at, Color color, Vector3 size) {
        AssetStore& assets = engine.service<AssetStore>();
        GameObject& object = engine.scene().createObject("box");
        object.transform().setPosition(at);
        Mesh& mesh = assets.create<Mesh>("box", 1);
        mesh.size = size;
        object.addComponent<MeshFilter>([&](MeshFilter& f) { f.sharedMesh = &mesh; });
        object.addComponent<MeshRenderer>().setSharedMaterial(&assets.create<Material>("paint", color));
        return object;
    }
};

TEST_F(Drawing, SaturationScalesTheChromaAboutTheLuma) {
    // A pure red sky: luma 0.2126; the factor scales each channel's distance from it.
    struct Case {
        float saturation;  // the component's offset; the factor is 1 + offset
        Rgb expected;
    } cases[] = {
        {0.0f, {255, 0, 0}},     // untouched
        {-1.0f, {54, 54, 54}},   // grey at the luma
        {-0.5f, {155, 27, 27}},  // half way
        {1.0f, {255, 0, 0}},     // twice as vivid, clamped
        {-3.0f, {54, 54, 54}},   // past the range: kept at grey, never inverted
    };
    CameraPostEffects& post = eye.addComponent<CameraPostEffects>();
    for (const Case& c : cases) {
        post.Saturation = c.saturation;
        draw(Color::red());
        const Rgb p = at(10, 10);
        EXPECT_NEAR(p.r, c.expected.r, 1) << c.saturation;
        EXPECT_NEAR(p.g, c.expected.g, 1) << c.saturation;
        EXPECT_NEAR(p.b, c.expected.b, 1) << c.saturation;
    }
}

TEST_F(Drawing, AMeshShowsAtItsProjectedPlaceInItsColour) {
    const Vector3 place{2.0f, 0.5f, 12.0f};
    GameObject& blue = box(place, Color::blue(), {1.0f, 1.0f, 1.0f});
    draw(Color::white());
    const auto centre = CameraView(camera, kWidth, kHeight).project(place);
    ASSERT_TRUE(centre.has_value());
    const Rgb inside = at(static_cast<int>(centre->x), static_cast<int>(centre->y));
    EXPECT_LT(inside.r, 120);
    EXPECT_LT(inside.g, 120);
    EXPECT_GT(inside.b, inside.r + 40);
    // Well beside it, the sky.
    const Rgb beside = at(static_cast<int>(centre->x) - 30, static_cast<int>(centre->y));
    EXPECT_EQ(beside.r, 255);
    EXPECT_EQ(beside.b, 255);

    // A renderer's own copy is what it draws; the shared material stays as it was.
    blue.getComponent<MeshRenderer>()->material()->color = Color::green();
    draw(Color::white());
    const Rgb copied = at(static_cast<int>(centre->x), static_cast<int>(centre->y));
    EXPECT_GT(copied.g, copied.b + 40);
}

TEST_F(Drawing, TheGuiPassIsDrawnOnTop) {
    Gui& gui = engine.service<Gui>();
    gui.setScreenSize(kWidth, kHeight);
    box({0.0f, 0.0f, 5.0f}, Color::blue(), {20.0f, 20.0f, 1.0f});  // fills the view behind the GUI
    gui.beforeGui();
    gui.box({10.0f, 10.0f, 60.0f, 30.0f}, "");
    gui.label({90.0f, 40.0f, 60.0f, 40.0f}, "888");
    draw(Color::white());
    // The box darkens what is behind it; the label's white text shows over the blue.
    const Rgb boxed = at(40, 25);
    const Rgb open = at(5, 5);
    EXPECT_LT(boxed.b, open.b - 60);
    int white = 0;
    for (int y = 40; y < 60; ++y)
        for (int x = 90; x < 150; ++x) white += at(x, y).r > 200 && at(x, y).g > 200 ? 1 : 0;
    EXPECT_GT(white, 10);
    EXPECT_LT(open.r, 120);  // no text outside the label
}

TEST_F(Drawing, GuiTextStaysInsideThePictureOutlinedAndShrinksOnASmallScreen) {
    // Black text over a black scene shows by its light outline only. Its rectangle reaches past the
    // picture's bottom right corner: the text is moved back inside, whole.
    struct Case {
        int referenceHeight;     // pixels the GUI's sizes are meant for
        int minWidth, maxWidth;  // pixels across the lit text
        int minHeight;           // pixels down the lit text: the digits whole
    } cases[] = {
        {kHeight, 30, 60, 20},  // meant for this screen: the full 30 px
        {720, 12, 29, 9},       // a screen an eighth of that: down to the default 14 px
    };
    Gui& gui = engine.service<Gui>();
    gui.setScreenSize(kWidth, kHeight);
    box({0.0f, 0.0f, 5.0f}, Color::black(), {20.0f, 20.0f, 1.0f});
    GuiStyle big = gui.skin().label();
    big.fontSize = 30;
    for (const Case& c : cases) {
        gui.beforeGui();
        gui.color = Color::black();
        gui.label({130.0f, 75.0f, 80.0f, 40.0f}, "88", big);
        RendererSettings settings;
        settings.guiReferenceHeight = c.referenceHeight;
        draw(Color::black(), true, settings);
        int lit = 0;
        int left = kWidth;
        int right = -1;
        int top = kHeight;
        int bottom = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (at(x, y).r < 100) continue;
                ++lit;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        EXPECT_GT(lit, 20) << c.referenceHeight;
        EXPECT_GE(bottom - top, c.minHeight) << c.referenceHeight;
        EXPECT_GE(right - left, c.minWidth) << c.referenceHeight;
        EXPECT_LE(right - left, c.maxWidth) << c.referenceHeight;
    }
}

TEST_F(Drawing, LampsGlowAndPointLightsLightWhatIsNear) {
    // In the dark: a lamp (a light of its own) on the left, a plain box on the right.
    const Vector3 lampAt{-2.0f, 0.0f, 10.0f};
    const Vector3 boxAt{2.0f, 0.0f, 10.0f};
    GameObject& lamp = box(lampAt, Color::red(), {1.0f, 1.0f, 1.0f});
    Light& light = lamp.addComponent<Light>([](Light& l) {
        l.color = Color::red();
        l.intensity = 1.0f;
        l.range = 3.0f;  // m: short of the box 4 m away
    });
    box(boxAt, Color::white(), {1.0f, 1.0f, 1.0f});
    const CameraView view(camera, kWidth, kHeight);
    const auto lampPixel = *view.project(lampAt + Vector3{0.0f, 0.0f, -0.5f});
    const auto boxPixel = *view.project(boxAt + Vector3{0.0f, 0.0f, -0.5f});
    auto lampShows = [&] { return at(static_cast<int>(lampPixel.x), static_cast<int>(lampPixel.y)); };
    auto boxShows = [&] { return at(static_cast<int>(boxPixel.x), static_cast<int>(boxPixel.y)); };

    draw(Color::black(), true);
    EXPECT_GT(lampShows().r, 200);  // glowing
    EXPECT_EQ(boxShows().r, 0);     // out of the lamp's reach, nothing lights it

    light.range = 8.0f;  // m: now the box is within reach, lit red on the side facing the lamp
    draw(Color::black(), true);
    int litPixels = 0;
    const int y = static_cast<int>(boxPixel.y);
    for (int x = kWidth / 2; x < kWidth; ++x) litPixels += at(x, y).r > 20 && at(x, y).g < 10 ? 1 : 0;
    EXPECT_GT(litPixels, 0);

    light.setEnabled(false);  // off: the lamp is a dark surface like any other
    draw(Color::black(), true);
    EXPECT_EQ(lampShows().r, 0);
}

}  // namespace
}  // namespace lanesplit
