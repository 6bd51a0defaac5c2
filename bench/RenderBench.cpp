// Frames per second of a rendered ride against the simulation alone: the proving ground's
// demonstration ride at 30 frames a second, drawn at 1280 x 720 through the OpenGL renderer
// (Mesa's software renderer on a machine without a GPU) and read back as `lanesplit render` does,
// with and without writing each frame as a PNG file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "app/DemoRide.h"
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
constexpr int kRideFrames = 900;        // the demonstration's first 30 s, then it starts again

std::unique_ptr<Engine> demoRide() {
    auto engine = std::make_unique<Engine>();
    registerBuiltInScenes(engine->scenes());
    engine->random().setSeed(1);
    engine->service<Gui>().setScreenSize(kWidth, kHeight);
    engine->loadSceneNow("proving-ground");
    for (KeyboardRiderInput* keyboard : engine->scene().findObjectsOfType<KeyboardRiderInput>()) {
        keyboard->setEnabled(false);
    }
    std::string error;
    std::optional<RiderInputScript> script = RiderInputScript::parse(demoRideScript(), "demo", error);
    controlHub* record = findRiderInputRecord(engine->scene());
    engine->scene().createObject("riderInput").addComponent<ScriptedRiderInput>([&](ScriptedRiderInput& input) {
        input.record = record;
        input.setScript(std::move(*script));
    });
    return engine;
}

// Runs the ride's next frame; past its last frame a fresh ride starts, outside the timing.
void nextFrame(benchmark::State& state, std::unique_ptr<Engine>& engine, int& frame) {
    if (++frame > kRideFrames) {
        state.PauseTiming();
        engine = demoRide();
        frame = 1;
        state.ResumeTiming();
    }
    engine->runFrame(kFrame);
}

void SimulationOnly(benchmark::State& state) {
    std::unique_ptr<Engine> engine = demoRide();
    int frame = 0;
    for (auto _ : state) {
        nextFrame(state, engine, frame);
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Rendered(benchmark::State& state) {
    const bool png = state.range(0) != 0;
    std::string error;
    std::unique_ptr<HeadlessContext> context = HeadlessContext::create(kWidth, kHeight, error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::unique_ptr<Engine> engine = demoRide();
    Renderer renderer{RendererSettings{}};
    std::vector<std::uint8_t> pixels;
    const std::string file = "/tmp/lanesplit-render-bench-" + std::to_string(::getpid()) + ".png";
    int frame = 0;
    for (auto _ : state) {
        nextFrame(state, engine, frame);
        context->bind();
        renderer.draw(*engine, Renderer::mainCamera(engine->scene()), kWidth, kHeight);
        context->readPixels(pixels);
        if (png) PngFile::write(file, kWidth, kHeight, pixels, error);
    }
    ::unlink(file.c_str());
    state.SetLabel(context->rendererName());
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Wall time: the software renderer draws on threads of its own.
BENCHMARK(SimulationOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(Rendered)->ArgName("png")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

}  // namespace
}  // namespace lanesplit

BENCHMARK_MAIN();
