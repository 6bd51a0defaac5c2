#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/gl/PngFile.h"

namespace lanesplit {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// `lanesplit play` in a virtual X display for a second and a half of game time, nobody at the
// keys: the bike stands at the start behind the chase camera, the HUD reads 0 km/h in black.
class PlayScreenshot : public ::testing::Test {
protected:
    fs::path shot = fs::temp_directory_path() / ("lanesplit-play-test-" + std::to_string(::getpid()) + ".png");
    std::vector<std::uint8_t> rgb;

    void TearDown() override { fs::remove(shot); }

    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Pixels in the rectangle (fractions of the picture) that pass the test.
    template <class Test>
    int count(float x0, float y0, float x1, float y1, Test test) const {
        int n = 0;
        for (int y = static_cast<int>(y0 * kHeight); y < static_cast<int>(y1 * kHeight); ++y) {
            for (int x = static_cast<int>(x0 * kWidth); x < static_cast<int>(x1 * kWidth); ++x) n += test(at(x, y));
        }
        return n;
    }
};

TEST_F(PlayScreenshot, ShowsTheRoadTheBikeAndTheSpeedText) {
    // The window system's libraries keep memory to the end (D-Bus, the X server's GL driver that SDL
    // unloads), which a sanitizer build's leak check would count against the program: the leak
    // check is off for this child alone; the renderer it shares is checked in the render tests.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' '" LANESPLIT_CLI
                                "' play --frames 90 --width " +
                                std::to_string(kWidth) + " --height " + std::to_string(kHeight) + " --screenshot '" +
                                shot.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int width = 0;
    int height = 0;
    std::string error;
    ASSERT_TRUE(PngFile::read(shot.string(), width, height, rgb, error)) << error;
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);

    auto grey = [](const std::array<int, 3>& p) {
        return std::abs(p[0] - p[1]) < 16 && std::abs(p[1] - p[2]) < 16 && p[0] > 15 && p[0] < 140;
    };
    auto red = [](const std::array<int, 3>& p) { return p[0] > p[1] + 70 && p[0] > p[2] + 70; };
    auto black = [](const std::array<int, 3>& p) { return p[0] < 12 && p[1] < 12 && p[2] < 12; };
    // The road fills the lower middle of the picture, beside the bike.
    const int roadArea = static_cast<int>(0.1f * kWidth) * static_cast<int>(0.15f * kHeight);
    EXPECT_GT(count(0.6f, 0.6f, 0.7f, 0.75f, grey), roadArea * 9 / 10);
    // The red bodywork in the middle, nowhere near the edges.
    EXPECT_GT(count(0.4f, 0.3f, 0.6f, 0.9f, red), 50);
    EXPECT_EQ(count(0.0f, 0.3f, 0.2f, 0.9f, red), 0);
    // The speed, drawn at seven eighths across and nine tenths down: black text on the grey road.
    EXPECT_GT(count(0.875f, 0.9f, 0.95f, 1.0f, black), 20);
    EXPECT_EQ(count(0.3f, 0.9f, 0.4f, 1.0f, black), 0);
}

}  // namespace
}  // namespace lanesplit
