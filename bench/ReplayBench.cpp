// Cost of recording a played window: a frame's host calls as the window makes them (the mouse's
// two axes and position, a key pressed or released) and the frame itself, on an empty scene so the
// frame costs next to nothing, without a recorder (0) and with one writing a replay file to
// /dev/null through its buffered output (1). The difference is what recording adds to a frame;
// heap_calls_per_frame counts the recorded frames' heap calls, which steady frames keep at zero.

#define LANESPLIT_HEAP_COUNTER_DEFINE
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "HeapCounter.h"
#include "app/FdOutput.h"
#include "app/ReplayRecorder.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScreen.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s

void BM_PlayFrameRecording(benchmark::State& state) {
    const bool recording = state.range(0) != 0;
    Engine engine;
    Input& input = engine.service<Input>();
    TouchScreen& screen = engine.service<TouchScreen>();
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    FdOutput out(fd);
    ReplayRecorder recorder;
    ReplayRecorder::Header header;
    header.scene = "empty";
    header.screenWidth = 1280;
    header.screenHeight = 720;
    if (recording) recorder.start(engine, out, header);
    auto frame = [&](long long n) {
        input.setAxis("Mouse X", 0.1f * static_cast<float>(n % 7));
        input.setAxis("Mouse Y", -0.3f);
        screen.setMousePosition({static_cast<float>(n % 1280), 360.5f});
        if (n % 2 == 0) {
            input.pressKey(KeyCode::W);
        } else {
            input.releaseKey(KeyCode::W);
        }
        if (recording) {
            recorder.runFrame(kFrame);
        } else {
            engine.runFrame(kFrame);
        }
    };
    long long n = 0;
    for (; n < 600; ++n) frame(n);  // warm: the buffer and the services settled
    const long before = heapCalls();
    long long frames = 0;
    for (auto _ : state) {
        frame(n++);
        ++frames;
    }
    state.counters["heap_calls_per_frame"] = double(heapCalls() - before) / double(frames);
    recorder.stop();
    out.flush();
    ::close(fd);
}
BENCHMARK(BM_PlayFrameRecording)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lanesplit

BENCHMARK_MAIN();
