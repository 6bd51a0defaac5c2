// Heap calls of the play window's steady frames in SDL's offscreen window (no display needed):
// once a scene has settled, the window's part of a frame (its events, the input seam, the game
// flow, the engine's frame, finding the camera, presenting) makes no heap call at all, and the
// renderer's draw calls operator new not once. The GL driver's own heap
// calls inside the draw (Mesa's software renderer takes vertex storage for every draw call) are
// outside the program's reach: they are counted apart and reported.
//
// This program replaces the global allocation functions to count them, so it is a program of its
// own. Under a sanitizer only operator new is counted (the sanitizer owns malloc).

#define LANESPLIT_HEAP_COUNTER_DEFINE
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>

#include "app/PlayWindow.h"
#include "bench/HeapCounter.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/prefs/Preferences.h"
#include "scenes/BuiltInScenes.h"

// The window system's libraries (the GL driver SDL loads and unloads) keep memory to the end,
// which a sanitizer build's leak check would count against this program; the renderer it shares
// is checked in the render tests.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }  // NOLINT

namespace lanesplit {
namespace {

constexpr float kFrameDelta = 1.0f / 60.0f;  // s

struct Case {
    const char* scene;
    int settleFrames;
    int countedFrames;
    // False where the scene keeps changing what it holds (the highway's traffic spawns cars and
    // their bodies as the ride goes on): only the renderer's draw is held to no operator new.
    bool settles = true;
};

// The case's name in test listings (its bytes would show the struct's padding).
void PrintTo(const Case& c, std::ostream* out) { *out << c.scene; }

class PlayAllocation : public ::testing::TestWithParam<Case> {};

TEST_P(PlayAllocation, SteadyFramesAllocateNothing) {
    const Case c = GetParam();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::filesystem::path prefs =
        std::filesystem::temp_directory_path() / ("lanesplit-play-alloc-" + std::to_string(::getpid()));
    std::filesystem::remove(prefs);
    std::ostringstream err;
    {
        Engine engine;
        engine.service<Preferences>().setPath(prefs.string());
        registerBuiltInScenes(engine.scenes());
        engine.service<Gui>().setScreenSize(800, 600);
        ASSERT_TRUE(engine.loadSceneNow(c.scene));
        PlayWindow window(engine, err);
        PlayWindow::Settings settings;
        settings.width = 320;
        settings.height = 180;
        settings.guiWidth = 800;
        settings.guiHeight = 600;
        settings.vsync = false;
        std::string error;
        ASSERT_TRUE(window.open(settings, error)) << error;
        for (int i = 0; i < c.settleFrames; ++i) {
            ASSERT_TRUE(window.frame(kFrameDelta));
            window.present();
        }
        long windowCalls = 0;
        long newCalls = 0;
        long driverCalls = 0;
        for (int i = 0; i < c.countedFrames; ++i) {
            long before = heapCalls();
            window.update(kFrameDelta);
            windowCalls += heapCalls() - before;
            before = heapCalls();
            const long drawNew = heapNewCalls();
            window.draw();
            newCalls += heapNewCalls() - drawNew;
            driverCalls += (heapCalls() - before) - (heapNewCalls() - drawNew);
            before = heapCalls();
            window.present();
            windowCalls += heapCalls() - before;
        }
        EXPECT_EQ(newCalls, 0) << c.scene << ": the renderer's draw";
        if (c.settles) {
            EXPECT_EQ(windowCalls, 0) << c.scene;
        }
        RecordProperty("driver_heap_calls_per_frame", std::to_string(driverCalls / c.countedFrames));
        std::printf("%s: the GL driver made %ld heap calls a frame in the renderer's draw\n", c.scene,
                    driverCalls / c.countedFrames);
    }
    std::filesystem::remove(prefs);
}

INSTANTIATE_TEST_SUITE_P(Scenes, PlayAllocation,
                         ::testing::Values(Case{"menu", 60, 60}, Case{"garage", 60, 60},
                                           Case{"proving-ground", 120, 60}, Case{"street", 240, 30},
                                           Case{"highway", 240, 30, false}),
                         [](const auto& info) {
                             std::string name = info.param.scene;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
}  // namespace lanesplit
