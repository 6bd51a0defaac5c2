// Every scene with a vehicle shows its speed and gear (and its nitrous where it has a tank): each
// display's text is in the GUI pass list, or on a text mesh in the world, and its pixels are in
// the picture the renderer draws.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/gui/TextMesh.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/CameraView.h"
#include "platform/render/gl/HeadlessContext.h"
#include "platform/render/gl/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kFrames = 45;  // at 30 a second: the pedal park has chosen its bike, every display is written

struct SceneDisplays {
    const char* scene;
    std::vector<const char*> screenTexts;  // patterns (see matches), each matched by one GUI item's text
    bool bar;                              // a filled bar (the nitrous) is drawn
    std::vector<const char*> worldTexts;   // names of objects whose text mesh is seen
};

// Whether the text is one of the pattern's alternatives (split by '|'), where '#' stands for one or
// more decimal digits and every other character for itself.
bool matches(std::string_view text, std::string_view pattern) {
    for (std::size_t from = 0; from <= pattern.size();) {
        const std::size_t bar = std::min(pattern.find('|', from), pattern.size());
        const std::string_view alternative = pattern.substr(from, bar - from);
        std::size_t t = 0;
        bool ok = true;
        for (char p : alternative) {
            if (p == '#') {
                const std::size_t start = t;
                while (t < text.size() && text[t] >= '0' && text[t] <= '9') ++t;
                ok = t > start;
            } else {
                ok = t < text.size() && text[t] == p;
                ++t;
            }
            if (!ok) break;
        }
        if (ok && t == text.size()) return true;
        from = bar + 1;
    }
    return false;
}

// Pixels that differ by more than a little between two pictures inside a rectangle.
int changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3;
            int d = 0;
            for (std::size_t c = 0; c < 3; ++c) d += std::abs(int{a[i + c]} - int{b[i + c]});
            count += d > 60 ? 1 : 0;
        }
    return count;
}

class SceneDisplaysTest : public ::testing::TestWithParam<SceneDisplays> {};

TEST_P(SceneDisplaysTest, EachDisplayIsListedAndDrawn) {
    const SceneDisplays& c = GetParam();
    std::string error;
    std::unique_ptr<HeadlessContext> context = HeadlessContext::create(kWidth, kHeight, error);
    ASSERT_TRUE(context) << error;
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    // The GUI keeps its own 800 x 600 pixels, scaled to the picture as a window does.
    Gui& gui = engine.service<Gui>();
    const float sx = static_cast<float>(kWidth) / static_cast<float>(gui.screenWidth());
    const float sy = static_cast<float>(kHeight) / static_cast<float>(gui.screenHeight());
    engine.loadSceneNow(c.scene);
    for (int i = 0; i < kFrames; ++i) engine.runFrame(1.0f / 30.0f);
    const Camera* camera = Renderer::mainCamera(engine.scene());
    ASSERT_NE(camera, nullptr);
    Renderer renderer{RendererSettings{}};
    auto draw = [&](std::vector<std::uint8_t>& pixels) {
        context->bind();
        renderer.draw(engine, camera, kWidth, kHeight);
        context->readPixels(pixels);
    };
    std::vector<std::uint8_t> shown;
    draw(shown);
    EXPECT_EQ(renderer.problem(), "");

    // Screen displays: listed, and the picture differs where they are from one without the GUI.
    std::vector<GuiItem> items(gui.items().begin(), gui.items().end());
    gui.beforeGui();
    std::vector<std::uint8_t> bare;
    draw(bare);
    std::string listed;
    for (const GuiItem& item : items) listed += "[" + item.text + "]";
    auto drawnAt = [&](const GuiItem& item) {
        return changed(shown, bare, static_cast<int>(item.rect.x * sx), static_cast<int>(item.rect.y * sy),
                       static_cast<int>(std::ceil((item.rect.x + item.rect.width) * sx)),
                       static_cast<int>(std::ceil((item.rect.y + item.rect.height) * sy)));
    };
    for (const char* pattern : c.screenTexts) {
        bool found = false;
        for (const GuiItem& item : items) {
            if (!matches(item.text, pattern)) continue;
            found = true;
            EXPECT_GT(drawnAt(item), 10) << c.scene << ": '" << item.text << "' is not in the picture";
            break;
        }
        EXPECT_TRUE(found) << c.scene << ": no GUI text matches " << pattern << " in " << listed;
    }
    if (c.bar) {
        bool found = false;
        for (const GuiItem& item : items) {
            if (item.kind != GuiItemKind::Fill || item.rect.width < 2.0f) continue;
            found = true;
            EXPECT_GT(drawnAt(item), 10) << c.scene << ": the bar is not in the picture";
        }
        EXPECT_TRUE(found) << c.scene << ": no filled bar";
    }

    // World texts: seen where their object projects, and gone when their text is.
    for (const char* name : c.worldTexts) {
        GameObject* object = engine.scene().find(name);
        ASSERT_NE(object, nullptr) << name;
        TextMesh* text = object->getComponent<TextMesh>();
        ASSERT_NE(text, nullptr) << name;
        EXPECT_TRUE(matches(text->text, "#")) << name << ": '" << text->text << "'";
        const auto pixel = CameraView(*camera, kWidth, kHeight).project(object->transform().position());
        ASSERT_TRUE(pixel) << name << " is behind the camera";
        const std::string kept = text->text;
        text->text.clear();
        std::vector<std::uint8_t> without;
        draw(without);
        text->text = kept;
        const int x = static_cast<int>(pixel->x);
        const int y = static_cast<int>(pixel->y);
        EXPECT_GT(changed(bare, without, x - 15, y - 10, x + 15, y + 10), 10) << name << " is not in the picture";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRiddenScene, SceneDisplaysTest,
                         ::testing::Values(SceneDisplays{"proving-ground", {"#", "#"}, false, {}},
                                           SceneDisplays{"highway", {"#", "#"}, false, {}},
                                           SceneDisplays{"street", {"#x"}, true, {"display speed", "display gear"}},
                                           SceneDisplays{"test-track", {"# km/h", "Gear #|N|R"}, false, {}},
                                           SceneDisplays{"pedal-park", {"# Mph", "Gear #"}, false, {}}),
                         [](const ::testing::TestParamInfo<SceneDisplays>& info) {
                             std::string name = info.param.scene;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
}  // namespace lanesplit
