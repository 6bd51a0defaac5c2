// The garage's show bike reads as a motorbike from every angle of the orbit: seen from the side it
// is long and low, from the front or back narrow and tall, and from every angle it fills a good
// part of the picture around its middle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/HeadlessContext.h"
#include "platform/render/gl/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Garage.h"

namespace lanesplit {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr float kDistance = 4.0f;  // m from the bike's middle, as the orbit camera keeps it
constexpr float kLift = 0.6f;      // m above the bike's middle
constexpr float kMiddle = 0.95f;   // m above the floor: the bike's middle on its stand

struct Silhouette {
    int pixels = 0;
    int width = 0;
    int height = 0;
};

TEST(GarageBike, ReadsAsAMotorbikeFromEveryOrbitAngle) {
    std::string error;
    std::unique_ptr<HeadlessContext> context = HeadlessContext::create(kWidth, kHeight, error);
    ASSERT_TRUE(context) << error;
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow(Garage::kName));
    engine.runFrame(1.0f / 30.0f);
    GameObject& bike = *engine.scene().find("Bike");
    Camera* camera = Renderer::mainCamera(engine.scene());
    ASSERT_NE(camera, nullptr);
    Renderer renderer{RendererSettings{}};
    auto draw = [&](std::vector<std::uint8_t>& pixels) {
        context->bind();
        renderer.draw(engine, camera, kWidth, kHeight);
        context->readPixels(pixels);
    };
    // The bike's pixels: those that change when it is taken away.
    auto silhouette = [&]() {
        std::vector<std::uint8_t> with;
        std::vector<std::uint8_t> without;
        draw(with);
        bike.setActive(false);
        draw(without);
        bike.setActive(true);
        Silhouette s;
        int left = kWidth, right = -1, top = kHeight, bottom = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3;
                int d = 0;
                for (std::size_t c = 0; c < 3; ++c) d += std::abs(int{with[i + c]} - int{without[i + c]});
                if (d < 40) continue;
                ++s.pixels;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        s.width = right - left + 1;
        s.height = bottom - top + 1;
        return s;
    };
    const Vector3 middle{0.0f, kMiddle, 0.0f};
    for (int step = 0; step < 8; ++step) {
        const float degrees = 45.0f * static_cast<float>(step);
        const float a = degrees * 3.14159265f / 180.0f;
        const Vector3 eye = middle + Vector3{std::sin(a) * kDistance, kLift, -std::cos(a) * kDistance};
        camera->transform().setPosition(eye);
        camera->transform().setRotation(Quaternion::lookRotation(middle - eye));
        const Silhouette s = silhouette();
        const float aspect = static_cast<float>(s.width) / static_cast<float>(std::max(1, s.height));
        // Round the orbit: a good part of the picture, whatever the angle.
        EXPECT_GT(s.pixels, kWidth * kHeight / 80) << degrees << " degrees";
        if (step % 4 == 2) {
            EXPECT_GT(aspect, 1.4f) << degrees << " degrees: the side view is long and low";
        } else if (step % 4 == 0) {
            EXPECT_LT(aspect, 0.8f) << degrees << " degrees: end on, narrow and tall";
        }
    }
}

}  // namespace
}  // namespace lanesplit
