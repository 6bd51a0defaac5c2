#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/resources/AssetStore.h"

namespace lanesplit {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRate = float(ClipSynth::kFrequency);
// An engine loop's start-up that is rendered and dropped (the filters settle), seconds.
constexpr float kWarmUp = 0.25f;
// Blend at a loop's seam, seconds.
constexpr float kSeam = 0.03f;

// Two-pole resonant band-pass (state-variable), unit gain at the centre.
struct Band {
    float low = 0.0f, band = 0.0f;
    float process(float in, float f, float q) {
        const float k = 2.0f * std::sin(std::numbers::pi_v<float> * std::min(f, 12000.0f) / kRate);
        low += k * band;
        const float high = in - low - band / q;
        band += k * high;
        return band / q;
    }
};

float lowpassStep(float corner) { return 1.0f - std::exp(-kTwoPi * corner / kRate); }

// Scales `samples` so that their peak is `peak`.
void normalise(std::vector<float>& samples, float peak) {
    float largest = 0.0f;
    for (float s : samples) largest = std::max(largest, std::fabs(s));
    if (largest <= 0.0f) return;
    for (float& s : samples) s *= peak / largest;
}

// Makes `body` (followed by `tail` more samples of the same sound) loop: the tail is blended into
// the start, so the loop's last sample runs on into its first.
void closeLoop(std::vector<float>& sound, std::size_t length) {
    const std::size_t seam = std::min(sound.size() - length, length / 2);
    for (std::size_t i = 0; i < seam; ++i) {
        const float w = float(i) / float(seam);
        sound[i] = sound[i] * w + sound[length + i] * (1.0f - w);
    }
    sound.resize(length);
}

}  // namespace

std::uint32_t ClipSynth::next() {
    // PCG-style LCG with an output shuffle.
    state_ = state_ * 747796405u + 2891336453u;
    std::uint32_t word = ((state_ >> ((state_ >> 28u) + 4u)) ^ state_) * 277803737u;
    return (word >> 22u) ^ word;
}

float ClipSynth::noise() { return float(next()) / 2147483648.0f - 1.0f; }

std::vector<float> ClipSynth::engineLoop(const FiringPulseEngine::Settings& engine, float rpm, float load,
                                         float seconds) {
    FiringPulseEngine::Settings settings = engine;
    settings.seed ^= next();
    FiringPulseEngine source(settings, kFrequency);
    const FiringPulseEngine::Inputs inputs{rpm, load, 0.0f, 0.0f};
    source.settle(inputs);
    std::vector<float> warm(std::size_t(kWarmUp * kRate));
    source.render(warm.data(), int(warm.size()), inputs);
    // Whole engine cycles (two revolutions each), so the loop's seam falls where a cycle ends.
    const double cycle = rpm > 1.0f ? 120.0 / double(rpm) : 0.1;
    const double cycles = std::max(1.0, std::round(double(seconds) / cycle));
    const auto length = std::size_t(std::llround(cycles * cycle * kRate));
    std::vector<float> sound(length + std::size_t(kSeam * kRate));
    source.render(sound.data(), int(sound.size()), inputs);
    closeLoop(sound, length);
    return sound;
}

std::vector<float> ClipSynth::engineStart(const FiringPulseEngine::Settings& engine, float idleRpm, float seconds) {
    FiringPulseEngine::Settings settings = engine;
    settings.seed ^= next();
    FiringPulseEngine source(settings, kFrequency);
    const auto frames = std::size_t(std::max(seconds, 0.5f) * kRate);
    std::vector<float> sound(frames, 0.0f);
    // Timeline, seconds: the starter cranks until `caught`, the engine flares to a blip by
    // `blip` and settles to idle; the last half second fades out.
    const float caught = 0.45f;
    const float blip = 0.65f;
    const float total = float(frames) / kRate;
    constexpr int kBlock = 48;  // samples per update of the engine's inputs (1 ms)
    float starterPhase = 0.0f;
    Band whine;
    for (std::size_t at = 0; at < frames; at += kBlock) {
        const int count = int(std::min<std::size_t>(kBlock, frames - at));
        const float t = float(at) / kRate;
        FiringPulseEngine::Inputs inputs;
        if (t < caught) {
            inputs = {260.0f + 60.0f * std::sin(kTwoPi * 7.0f * t), 0.15f, 0.0f, 0.6f};  // weak compression strokes
        } else if (t < blip) {
            const float u = (t - caught) / (blip - caught);
            inputs = {260.0f + (idleRpm * 2.2f - 260.0f) * std::sqrt(u), 1.0f, 0.0f, 0.0f};
        } else {
            const float u = std::min((t - blip) / 0.5f, 1.0f);
            inputs = {idleRpm * (2.2f - 1.2f * (1.0f - (1.0f - u) * (1.0f - u))), 0.25f, 0.0f, 0.0f};
        }
        if (at == 0) source.settle(inputs);
        source.render(&sound[at], count, inputs);
        for (int i = 0; i < count; ++i) {
            const float ti = float(at + std::size_t(i)) / kRate;
            // The starter motor: a geared whine that spins up and drops out as the engine catches.
            if (ti < caught + 0.05f) {
                const float spin = std::min(ti / 0.08f, 1.0f) * (ti < caught ? 1.0f : 1.0f - (ti - caught) / 0.05f);
                starterPhase += kTwoPi * (140.0f + 60.0f * std::min(ti / 0.2f, 1.0f)) / kRate;
                const float tone = std::sin(starterPhase) + 0.5f * std::sin(2.0f * starterPhase) +
                                   0.3f * std::sin(5.0f * starterPhase);
                sound[at + std::size_t(i)] += 0.18f * spin * (tone + 0.6f * whine.process(noise(), 2400.0f, 4.0f));
            }
            const float fade = std::clamp((total - ti) / 0.5f, 0.0f, 1.0f);
            sound[at + std::size_t(i)] *= fade;
        }
    }
    normalise(sound, 0.8f);
    return sound;
}

std::vector<float> ClipSynth::gearClick() {
    const auto frames = std::size_t(0.12f * kRate);
    std::vector<float> sound(frames);
    // Two damped metal modes struck by a noise tick, and a low clunk of the gearbox drum.
    const float modes[][3] = {{2150.0f, 0.012f, 0.6f}, {3730.0f, 0.007f, 0.4f}, {5200.0f, 0.004f, 0.25f}};
    const float detune = 1.0f + 0.02f * noise();
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = float(i) / kRate;
        float s = 0.0f;
        for (const auto& mode : modes) s += mode[2] * std::exp(-t / mode[1]) * std::sin(kTwoPi * mode[0] * detune * t);
        s += 0.9f * std::exp(-t / 0.025f) * std::sin(kTwoPi * (95.0f + 60.0f * std::exp(-t / 0.01f)) * t);
        s += 0.5f * std::exp(-t / 0.0015f) * noise();
        const float fade = std::clamp((float(frames) / kRate - t) / 0.01f, 0.0f, 1.0f);
        sound[i] = s * std::min(t / 0.0003f, 1.0f) * fade;
    }
    normalise(sound, 0.7f);
    return sound;
}

std::vector<float> ClipSynth::skid(float seconds) {
    const auto length = std::size_t(std::max(seconds, 0.25f) * kRate);
    std::vector<float> sound(length + std::size_t(kSeam * kRate));
    Band squeal1, squeal2, hiss;
    float wobble = 0.0f, wobbleTarget = 0.0f, phase = 0.0f, rough = 0.0f;
    for (std::size_t i = 0; i < sound.size(); ++i) {
        if (i % 480 == 0) wobbleTarget = noise();  // a new drift of the squeal's pitch every 10 ms
        wobble += (wobbleTarget - wobble) * 0.0008f;
        const float pitch = 1150.0f * (1.0f + 0.06f * wobble);
        phase += kTwoPi * pitch / kRate;
        if (phase > kTwoPi) phase -= kTwoPi;
        // A squeal: the tread's stick-slip tone with its overtones, chattering in amplitude.
        rough += (noise() - rough) * lowpassStep(40.0f);
        const float chatter = 0.7f + 0.3f * std::clamp(rough * 4.0f, -1.0f, 1.0f);
        const float tone = std::sin(phase) + 0.35f * std::sin(2.0f * phase + 0.3f) + 0.15f * std::sin(3.0f * phase);
        const float n = noise();
        float s = 0.45f * chatter * tone;
        s += 0.5f * squeal1.process(n, pitch, 6.0f) + 0.3f * squeal2.process(n, 2.0f * pitch, 5.0f);
        s += 0.35f * hiss.process(noise(), 3500.0f, 0.7f);
        sound[i] = s;
    }
    closeLoop(sound, length);
    normalise(sound, 0.6f);
    return sound;
}

std::vector<float> ClipSynth::crash(float seconds) {
    const auto frames = std::size_t(std::max(seconds, 0.5f) * kRate);
    std::vector<float> sound(frames);
    // Ringing panels: inharmonic modes, each with its own decay.
    struct Mode {
        float frequency, decay, level;
    };
    const Mode modes[] = {{420.0f, 0.35f, 0.5f},
                          {1130.0f, 0.22f, 0.4f},
                          {2210.0f, 0.15f, 0.3f},
                          {3470.0f, 0.09f, 0.25f},
                          {5120.0f, 0.06f, 0.2f}};
    float detune[5];
    for (float& d : detune) d = 1.0f + 0.03f * noise();
    Band crunch, scrape;
    float rumble = 0.0f;
    const float total = float(frames) / kRate;
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = float(i) / kRate;
        float s = 0.0f;
        // The thump: a low body blow whose pitch falls.
        s += 1.0f * std::exp(-t / 0.08f) * std::sin(kTwoPi * (55.0f + 80.0f * std::exp(-t / 0.03f)) * t);
        // Breaking plastic: a burst of mid noise in a few cracks.
        const float cracks = std::exp(-t / 0.05f) + 0.6f * std::exp(-std::max(t - 0.09f, 0.0f) / 0.03f) * (t > 0.09f) +
                             0.4f * std::exp(-std::max(t - 0.21f, 0.0f) / 0.04f) * (t > 0.21f);
        s += 0.9f * cracks * crunch.process(noise(), 1600.0f, 0.8f);
        for (std::size_t m = 0; m < 5; ++m) {
            s += modes[m].level * std::exp(-t / modes[m].decay) * std::sin(kTwoPi * modes[m].frequency * detune[m] * t);
        }
        // The scrape along the road: grinding noise that wavers and dies away.
        rumble += (noise() - rumble) * lowpassStep(12.0f);
        const float along =
            std::clamp((t - 0.15f) / 0.1f, 0.0f, 1.0f) * std::exp(-std::max(t - 0.25f, 0.0f) / (0.35f * total));
        s += 0.45f * along * (0.6f + 0.4f * std::clamp(rumble * 6.0f, -1.0f, 1.0f)) *
             scrape.process(noise(), 2600.0f + 900.0f * rumble, 1.5f);
        const float fade = std::clamp((total - t) / 0.1f, 0.0f, 1.0f);
        sound[i] = s * fade * std::min(t / 0.0005f, 1.0f);
    }
    normalise(sound, 0.9f);
    return sound;
}

AudioClip& ClipSynth::store(Engine& engine, const std::string& name, std::vector<float> samples) {
    return engine.service<AssetStore>().create<AudioClip>(name, std::move(samples), 1, kFrequency);
}

}  // namespace lanesplit
