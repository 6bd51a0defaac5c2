// Frames per second of a rendered ride against the simulation alone: each built-in scene's own
// ride (the proving ground's demonstration where a scene has none) at 30 frames a second, drawn at
// 1280 x 720 through the OpenGL renderer (Mesa's software renderer on a machine without a GPU) and
// read back as `lanesplit render` does; the proving ground also with each frame written as a PNG
// file. Compare a scene's frame time with the proving ground's in the same run.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "app/BuiltInRides.h"
#include "app/RiderInputScript.h"
#include "app/ScriptedRiderInput.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/render/gl/HeadlessContext.h"
#include "platform/render/gl/PngFile.h"
#include "platform/render/gl/Renderer.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kFrame = 1.0f / 30.0f;  // s
constexpr int kRideFrames = 900;        // the ride's first 30 s, then it starts again

double processSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The scenes by benchmark argument.
constexpr const char* kScenes[] = {"proving-ground", "highway", "street", "test-track", "pedal-park", "garage", "menu"};

std::unique_ptr<Engine> ride(int scene) {
    const std::string name = kScenes[scene];
    auto engine = std::make_unique<Engine>();
    registerBuiltInScenes(engine->scenes());
    engine->random().setSeed(1);
    engine->service<Gui>().setScreenSize(kWidth, kHeight);
    engine->loadSceneNow(name);
    controlHub* record = findRiderInputRecord(engine->scene());
    if (!record) return engine;
    for (KeyboardRiderInput* keyboard : engine->scene().findObjectsOfType<KeyboardRiderInput>()) {
        keyboard->setEnabled(false);
    }
    std::string error;
    std::optional<RiderInputScript> script = RiderInputScript::parse(builtInRideFor(name), name, error);
    engine->scene().createObject("riderInput").addComponent<ScriptedRiderInput>([&](ScriptedRiderInput& input) {
        input.record = record;
        input.setScript(std::move(*script));
    });
    return engine;
}

// Runs the ride's next frame; past its last frame a fresh ride starts, outside the timing.
void nextFrame(benchmark::State& state, std::unique_ptr<Engine>& engine, int& frame, int scene) {
    if (++frame > kRideFrames) {
        state.PauseTiming();
        engine = ride(scene);
        frame = 1;
        state.ResumeTiming();
    }
    engine->runFrame(kFrame);
}

void SimulationOnly(benchmark::State& state) {
    std::unique_ptr<Engine> engine = ride(0);
    int frame = 0;
    for (auto _ : state) {
        nextFrame(state, engine, frame, 0);
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Rendered(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const bool png = state.range(1) != 0;
    std::string error;
    std::unique_ptr<HeadlessContext> context = HeadlessContext::create(kWidth, kHeight, error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::unique_ptr<Engine> engine = ride(scene);
    Renderer renderer{RendererSettings{}};
    std::vector<std::uint8_t> pixels;
    const std::string file = "/tmp/lanesplit-render-bench-" + std::to_string(::getpid()) + ".png";
    int frame = 0;
    const double cpuStart = processSeconds();
    for (auto _ : state) {
        nextFrame(state, engine, frame, scene);
        context->bind();
        renderer.draw(*engine, Renderer::mainCamera(engine->scene()), kWidth, kHeight);
        context->readPixels(pixels);
        if (png) PngFile::write(file, kWidth, kHeight, pixels, error);
    }
    // Every thread's time, the software renderer's among them: the work a frame costs, which the
    // machine's other load changes far less than the wall time.
    state.counters["cpu_ms_per_frame"] =
        1000.0 * (processSeconds() - cpuStart) /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    ::unlink(file.c_str());
    state.SetLabel(std::string(kScenes[scene]) + ", " + context->rendererName());
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Wall time: the software renderer draws on threads of its own.
BENCHMARK(SimulationOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(Rendered)
    ->ArgNames({"scene", "png"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int scene = 0; scene < static_cast<int>(std::size(kScenes)); ++scene) b->Args({scene, 0});
        b->Args({0, 1});
    })
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace
}  // namespace lanesplit

BENCHMARK_MAIN();
