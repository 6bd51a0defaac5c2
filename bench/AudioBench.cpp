// Cost of the sound: a proving-ground frame (the demonstration ride) with the mix written to a WAV
// and without (with the heap calls per frame), mixing a minute of a busy scene (spatial loops,
// one-shots and a streamed engine synthesizer) into a WAV, and the mixer alone by voices and
// block size.

#define LANESPLIT_HEAP_COUNTER_DEFINE
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "HeapCounter.h"
#include "app/DemoRide.h"
#include "app/RiderInputScript.h"
#include "app/ScriptedRiderInput.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/WavWriter.h"
#include "platform/engine/Engine.h"
#include "platform/outside/EngineSoundSynth.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s
constexpr int kWarmUpFrames = 120;

// Arg 0: sound off; 1: sound mixed into a WAV (written to /dev/null).
void ProvingGroundFrame(benchmark::State& state) {
    const bool audio = state.range(0) != 0;
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    engine.loadSceneNow("proving-ground");
    for (KeyboardRiderInput* keyboard : engine.scene().findObjectsOfType<KeyboardRiderInput>()) {
        keyboard->setEnabled(false);
    }
    std::string error;
    std::optional<RiderInputScript> script = RiderInputScript::parse(demoRideScript(), "demo", error);
    if (controlHub* record = findRiderInputRecord(engine.scene()); record && script) {
        engine.scene().createObject("riderInput").addComponent<ScriptedRiderInput>([&](ScriptedRiderInput& input) {
            input.record = record;
            input.setScript(std::move(*script));
        });
    }
    WavWriter wav;
    if (audio) {
        if (!wav.open("/dev/null", error) || !engine.service<AudioSystem>().setSink(&wav, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    for (int i = 0; i < kWarmUpFrames; ++i) engine.runFrame(kFrame);
    const long callsBefore = heapCalls();
    long long frames = 0;
    for (auto _ : state) {
        engine.runFrame(kFrame);
        ++frames;
    }
    state.counters["heap_calls_per_frame"] = double(heapCalls() - callsBefore) / double(std::max(frames, 1LL));
    const AudioMixer* mixer = engine.service<AudioSystem>().mixer();
    state.counters["voices"] = mixer ? mixer->voiceCount() : 0;
}
BENCHMARK(ProvingGroundFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A minute of sound at 60 frames a second: `sources` spatial looping engines circling the
// listener, a one-shot click every half second on each, and one streamed synthesizer.
void MixAMinute(benchmark::State& state) {
    const int sources = static_cast<int>(state.range(0));
    ClipSynth clips(1);
    AudioClip loop("loop", clips.engineLoop(FiringPulseEngine::carFour(), 2500.0f, 0.5f, 1.0f), 1,
                   ClipSynth::kFrequency);
    AudioClip click("click", clips.gearClick(), 1, ClipSynth::kFrequency);
    for (auto _ : state) {
        Engine engine;
        engine.scene().createObject("Main Camera").addComponent<Camera>();
        std::vector<GameObject*> cars;
        for (int i = 0; i < sources; ++i) {
            GameObject& car = engine.scene().createObject("car");
            car.addComponent<AudioSource>([&](AudioSource& s) {
                s.setClip(&loop);
                s.loop = true;
                s.spatialBlend = 1.0f;
                s.pitch = 0.8f + 0.05f * float(i);
            });
            cars.push_back(&car);
        }
        EngineSoundSynth& synth =
            engine.scene().createObject("bike").addComponent<EngineSoundSynth>([](EngineSoundSynth& s) {
                s.engineSound = FiringPulseEngine::inlineFour();
                s.maxRPMLimit = 11000.0f;
                s.carMaxSpeed = 200.0f;
                s.shiftCut = 0.9f;
                s.limiterRate = 15.0f;
            });
        WavWriter wav;
        std::string error;
        if (!wav.open("/dev/null", error) || !engine.service<AudioSystem>().setSink(&wav, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int frame = 0; frame < 3600; ++frame) {
            const float t = float(frame) * kFrame;
            for (int i = 0; i < sources; ++i) {
                const float a = t * 0.5f + float(i);
                cars[std::size_t(i)]->transform().setPosition({20.0f * std::sin(a), 0.0f, 20.0f * std::cos(a)});
                if (frame % 30 == i % 30) cars[std::size_t(i)]->getComponent<AudioSource>()->playOneShot(&click, 0.5f);
            }
            synth.engineCurrentRPM = 3000.0f + 6000.0f * (0.5f + 0.5f * std::sin(t));
            synth.gasPedalPressing = std::sin(t) > 0.0f;
            engine.runFrame(kFrame);
        }
        benchmark::DoNotOptimize(wav.frames());
    }
}
BENCHMARK(MixAMinute)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// The mixer alone (OpenAL Soft's share of a frame's sound): `voices` looping clips whose gain,
// pitch (never 1, so every voice is resampled) and direction change at every render, rendered in
// blocks of `block` frames; reported per 800 frames, a 60 Hz frame's sound. The block size shows
// what OpenAL costs per render call against what it costs per sample.
void MixerBlock(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    ClipSynth clips(1);
    AudioClip loop("loop", clips.engineLoop(FiringPulseEngine::carFour(), 2500.0f, 0.5f, 1.0f), 1,
                   ClipSynth::kFrequency);
    std::string error;
    std::unique_ptr<AudioMixer> mixer = AudioMixer::open({}, error);
    if (!mixer) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<AudioMixer::Play> plays(static_cast<std::size_t>(voices));
    std::vector<float> out(static_cast<std::size_t>(block) * 2);
    std::vector<float> positions(plays.size(), 0.0f);
    long long frames = 0;
    int render = 0;
    for (auto _ : state) {
        for (std::size_t v = 0; v < plays.size(); ++v) {
            AudioMixer::Play& play = plays[v];
            play.key = v + 1;
            play.clip = &loop;
            play.loop = true;
            play.position = positions[v];
            play.gain = 0.3f + 0.001f * float((render + int(v)) % 100);
            play.rate = 0.9f + 0.001f * float((render + int(v)) % 50);
            const float a = 0.01f * float(render) + float(v);
            play.direction = {std::sin(a), 0.0f, std::cos(a)};
            positions[v] = std::fmod(positions[v] + float(block) / AudioMixer::kFrequency * play.rate, loop.length());
        }
        mixer->render(plays, block, out.data());
        benchmark::DoNotOptimize(out.data());
        frames += block;
        ++render;
    }
    // Seconds per 800 frames (shown with an SI prefix: 5.3u is 5.3 us).
    state.counters["per_800_frames"] =
        benchmark::Counter(double(frames) / 800.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(MixerBlock)->ArgsProduct({{0, 1, 2, 8}, {800, 2048}})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lanesplit

BENCHMARK_MAIN();
