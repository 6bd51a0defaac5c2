// Scene files: the highway (its road tiles, node chains and pooled cars) built from its file
// beside built in code, and every built-in scene saved. Each load goes into a fresh engine, as a
// command's does, and includes reading the JSON text.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/scenefile/SceneFileReader.h"
#include "platform/scenefile/SceneFileWriter.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {
namespace {

// Loads the scene from code in an engine of its own and serialises it; that engine dies on return,
// so the caller holds only the text.
std::string savedText(const std::string& scene) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    engine.loadSceneNow(scene);
    return SceneFileWriter::write(engine, {scene, engine.activeSceneBuildIndex(), "demonstration"});
}

// Engine construction, scene registration and the engine's destruction at the end of each pass all
// fall inside the timed loop.
void BM_HighwayBuiltInCode(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine;
        registerBuiltInScenes(engine.scenes());
        engine.loadSceneNow("highway");
        benchmark::DoNotOptimize(engine.scene().objects().size());
    }
}
BENCHMARK(BM_HighwayBuiltInCode)->Unit(benchmark::kMillisecond);

// The text is made once before the loop, so saving is not timed; parsing is repeated on each pass.
void BM_HighwayLoadedFromFile(benchmark::State& state) {
    const std::string text = savedText("highway");
    // Decimal megabytes: 2,500,000 bytes report as 2.5.
    state.counters["file_MB"] = double(text.size()) / 1e6;
    for (auto _ : state) {
        Engine engine;
        // Registered here as well, so this setup costs the same in both highway benchmarks.
        registerBuiltInScenes(engine.scenes());
        std::string error;
        auto reader = SceneFileReader::parse(text, "highway.json", error);
        // The two results read opposite ways: a null reader means failure, while a true result
        // from build does. The null test comes first, so build is never called without a reader.
        if (!reader || reader->build(engine)) state.SkipWithError("the highway's file does not load");
        benchmark::DoNotOptimize(engine.scene().objects().size());
    }
}
BENCHMARK(BM_HighwayLoadedFromFile)->Unit(benchmark::kMillisecond);

// The scene is loaded once, untimed; each pass writes the same engine again and also frees the
// resulting string.
void BM_SaveScene(benchmark::State& state, const char* scene) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    engine.loadSceneNow(scene);
    for (auto _ : state) {
        const std::string text =
            SceneFileWriter::write(engine, {scene, engine.activeSceneBuildIndex(), "demonstration"});
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK_CAPTURE(BM_SaveScene, garage, "garage")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveScene, menu, "menu")->Unit(benchmark::kMillisecond);
// The second argument becomes part of the benchmark's name and must be an identifier, hence the
// underscore; the string is the name passed to loadSceneNow.
BENCHMARK_CAPTURE(BM_SaveScene, proving_ground, "proving-ground")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveScene, highway, "highway")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveScene, test_track, "test-track")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveScene, street, "street")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveScene, pedal_park, "pedal-park")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lanesplit

BENCHMARK_MAIN();
