/*
 * Synthesizes an engine's sound sample by sample, starting from a crank angle that turns at the
 * current speed. When the crank passes a cylinder's angle it restarts that cylinder's pulse; the
 * running pulses are summed, roughened with noise and sent through the exhaust filters, then
 * joined by intake and road noise, freed of their mean and soft-limited. Settings stay fixed after
 * construction, while crank, pulses, filters and noise state carry over between render calls, so
 * consecutive blocks join without a break. The presets at the top only fill in Settings.
 */
#include "platform/audio/FiringPulseEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Glide times of the inputs, seconds: engine speed, throttle, ignition cut, road speed.
constexpr float kRpmGlide = 0.015f;
constexpr float kLoadGlide = 0.02f;
constexpr float kCutGlide = 0.004f;
constexpr float kRoadGlide = 0.1f;
// Shortest and longest pulse, seconds.
constexpr float kShortestPulse = 0.0004f;
constexpr float kLongestPulse = 0.006f;
// The soft limit's drive: how hard the output leans into tanh.
constexpr float kDrive = 1.6f;

// Per-sample step of an exponential approach that covers about 63% of the distance in the given
// seconds. For 0.015 s at 48000 Hz it is 1 - exp(-1/720), about 0.0014.
float glide(float seconds, float frequency) { return 1.0f - std::exp(-1.0f / (seconds * frequency)); }

}  // namespace

void FiringPulseEngine::Settings::visitFields(FieldVisitor& v) {
    v.field("firingAngles", firingAngles);
    v.field("pulseShare", pulseShare);
    v.field("exhaustResonance", exhaustResonance);
    v.field("closedBrightness", closedBrightness);
    v.field("openBrightness", openBrightness);
    v.field("roughness", roughness);
    v.field("intakeLevel", intakeLevel);
    v.field("roadNoiseLevel", roadNoiseLevel);
    v.field("coastLevel", coastLevel);
    v.field("gain", gain);
    // The seed is visited through an int and copied back, so a value the visitor stores reaches
    // it. A seed above 2147483647 turns negative in the int and comes back unchanged.
    int seedValue = int(seed);
    v.field("seed", seedValue);
    seed = std::uint32_t(seedValue);
}

FiringPulseEngine::Settings FiringPulseEngine::parallelTwin270() {
    Settings s;
    s.firingAngles = {0.0f, 270.0f};
    // With two cylinders the mean firing interval at 3000 rpm is 120 / 3000 / 2 = 20 ms, so a
    // pulse lasts 6 ms, exactly kLongestPulse; below that speed it gets no longer.
    s.pulseShare = 0.3f;
    s.exhaustResonance = 95.0f;
    s.closedBrightness = 700.0f;
    s.openBrightness = 2600.0f;
    s.roughness = 0.35f;
    s.intakeLevel = 0.12f;
    s.roadNoiseLevel = 0.12f;
    s.coastLevel = 0.35f;
    s.gain = 0.5f;
    s.seed = 270;
    return s;
}

FiringPulseEngine::Settings FiringPulseEngine::inlineFour() {
    Settings s;
    s.firingAngles = {0.0f, 180.0f, 360.0f, 540.0f};
    s.pulseShare = 0.35f;
    s.exhaustResonance = 130.0f;
    s.closedBrightness = 900.0f;
    s.openBrightness = 3400.0f;
    s.roughness = 0.25f;
    s.intakeLevel = 0.15f;
    s.roadNoiseLevel = 0.1f;
    s.coastLevel = 0.35f;
    s.gain = 0.5f;
    s.seed = 1342;
    return s;
}

FiringPulseEngine::Settings FiringPulseEngine::carFour() {
    Settings s;
    s.firingAngles = {0.0f, 180.0f, 360.0f, 540.0f};
    s.pulseShare = 0.45f;
    s.exhaustResonance = 70.0f;
    s.closedBrightness = 450.0f;
    s.openBrightness = 1300.0f;
    s.roughness = 0.15f;
    s.intakeLevel = 0.05f;
    s.roadNoiseLevel = 0.25f;
    s.coastLevel = 0.5f;
    s.gain = 0.45f;
    s.seed = 4;
    return s;
}

FiringPulseEngine::FiringPulseEngine(const Settings& settings, int frequency)
    : settings_(settings), frequency_(float(std::max(frequency, 8000))), noiseState_(settings.seed * 2654435761u + 1u) {
    // Angles are folded into 0..720, since the crank never leaves that range: -90 becomes 630 and
    // 720 becomes 0. Non-finite ones are dropped, and an empty list becomes one cylinder at 0.
    for (float angle : settings_.firingAngles) {
        if (std::isfinite(angle)) angles_.push_back(std::fmod(std::fmod(angle, 720.0f) + 720.0f, 720.0f));
    }
    if (angles_.empty()) angles_.push_back(0.0f);
    std::sort(angles_.begin(), angles_.end());
    // Any phase of 1 or more means at rest, so nothing sounds before the first firing.
    pulsePhase_.assign(angles_.size(), 2.0f);
    pulseLevel_.assign(angles_.size(), 0.0f);
}

// Every call advances one shared state, so the order and number of calls in render are part of the
// result: moving one changes the samples a given seed produces.
float FiringPulseEngine::noise() {
    // xorshift32: the engine's own noise, never the scene's random generator.
    noiseState_ ^= noiseState_ << 13;
    noiseState_ ^= noiseState_ >> 17;
    noiseState_ ^= noiseState_ << 5;
    return float(noiseState_) / 2147483648.0f - 1.0f;
}

// The cap of 8000 on f keeps k at or below 2 sin(pi / 6) = 1.
float FiringPulseEngine::Resonator::process(float in, float f, float q) {
    // Chamberlin state-variable filter; the band output has unit gain at the centre.
    const float k = 2.0f * std::sin(std::numbers::pi_v<float> * std::min(f, 8000.0f) / 48000.0f);
    low += k * band;
    const float high = in - low - band / q;
    band += k * high;
    return band / q;
}

// Only the inputs jump; crank, pulses and filters keep their state, which is why
// ClipSynth::engineLoop still renders a warm-up after calling this.
void FiringPulseEngine::settle(const Inputs& inputs) {
    now_ = inputs;
    settled_ = true;
}

void FiringPulseEngine::render(float* out, int frames, const Inputs& inputs) {
    // Infinities as well as NaN fall to the low bound. The test comes first because clamp would
    // let a NaN through, and it would then stay in the glides and filters for good.
    auto finite = [](float value, float low, float high) {
        return std::isfinite(value) ? std::clamp(value, low, high) : low;
    };
    const Inputs target{finite(inputs.rpm, 0.0f, 30000.0f), finite(inputs.load, 0.0f, 1.0f),
                        finite(inputs.roadSpeed, 0.0f, 1.0f), finite(inputs.cut, 0.0f, 1.0f)};
    if (!settled_) settle(target);
    const float rpmStep = glide(kRpmGlide, frequency_);
    const float loadStep = glide(kLoadGlide, frequency_);
    const float cutStep = glide(kCutGlide, frequency_);
    const float roadStep = glide(kRoadGlide, frequency_);
    const std::size_t cylinders = angles_.size();
    const float rate = 48000.0f / frequency_;  // the filters are tuned for 48 kHz
    for (int i = 0; i < frames; ++i) {
        now_.rpm += (target.rpm - now_.rpm) * rpmStep;
        now_.load += (target.load - now_.load) * loadStep;
        now_.cut += (target.cut - now_.cut) * cutStep;
        now_.roadSpeed += (target.roadSpeed - now_.roadSpeed) * roadStep;

        // Crank: 720 degrees every two revolutions.
        const double before = crank_;
        // At the limits, 30000 rpm and 8000 Hz, one sample turns the crank 22.5 degrees, so
        // subtracting 720 once is enough.
        crank_ += double(now_.rpm) / 60.0 * 360.0 / double(frequency_);
        const bool wrapped = crank_ >= 720.0;
        if (wrapped) crank_ -= 720.0;
        // Four cylinders at 6000 rpm fire every 120 / 6000 / 4 = 5 ms. Near standstill the fixed 1
        // s avoids a division by zero.
        const float interval = now_.rpm > 1.0f ? 120.0f / now_.rpm / float(cylinders) : 1.0f;  // s between firings
        const float pulseLength = std::clamp(settings_.pulseShare * interval, kShortestPulse, kLongestPulse);
        // With a coastLevel of 0.35, half load gives 0.35 + 0.65 x 0.5 = 0.675 of full strength; a
        // full cut gives 0.
        const float strength = (settings_.coastLevel + (1.0f - settings_.coastLevel) * now_.load) * (1.0f - now_.cut);
        for (std::size_t c = 0; c < cylinders; ++c) {
            const double angle = angles_[c];
            // The span is open at its start and closed at its end, so an angle lying on a sample
            // boundary fires once, not twice. After a wrap from 719.9 to 0.1 the span is in two
            // parts, and an angle of 0 fires through the second.
            const bool fired = wrapped ? (angle > before || angle <= crank_) : (angle > before && angle <= crank_);
            if (fired && now_.rpm > 1.0f) {
                // Strength is latched here, so a cut or throttle change alters the coming firings
                // and lets a running pulse finish.
                pulsePhase_[c] = 0.0f;
                pulseLevel_[c] = strength * (1.0f + 0.06f * noise());
            }
        }
        float pressure = 0.0f;
        float envelope = 0.0f;
        const float phaseStep = 1.0f / (pulseLength * frequency_);
        for (std::size_t c = 0; c < cylinders; ++c) {
            if (pulsePhase_[c] >= 1.0f) continue;
            // A raised cosine: 0 at both ends and 1 halfway, so a pulse starts and stops without a
            // click.
            const float shape = 0.5f - 0.5f * std::cos(kTwoPi * pulsePhase_[c]);
            pressure += pulseLevel_[c] * shape;
            envelope += shape;
            pulsePhase_[c] += phaseStep;
        }
        const float grit = noise();
        // The noise multiplies the pressure, so it is silent between pulses.
        const float exhaust = pressure * (1.0f + settings_.roughness * grit);

        // Exhaust: a low-pass that opens with the throttle, and the pipe's two resonances.
        const float corner =
            settings_.closedBrightness + (settings_.openBrightness - settings_.closedBrightness) * now_.load;
        const float a = 1.0f - std::exp(-kTwoPi * corner / frequency_);
        lowpass1_ += (exhaust - lowpass1_) * a;
        lowpass2_ += (lowpass1_ - lowpass2_) * a;
        const float body = lowpass2_ + 0.25f * first_.process(exhaust, settings_.exhaustResonance * rate, 2.0f) +
                           0.15f * second_.process(exhaust, 2.7f * settings_.exhaustResonance * rate, 3.0f);
        // Intake roar: noise in the 1-3 kHz band, breathing with the firings and the throttle.
        const float roar = settings_.intakeLevel * now_.load * std::min(envelope, 1.0f) *
                           intake_.process(noise(), 1800.0f * rate, 1.2f);
        // Wind and tyres: dark noise growing with the square of road speed.
        const float windCorner = 300.0f + 1500.0f * now_.roadSpeed;
        const float w = 1.0f - std::exp(-kTwoPi * windCorner / frequency_);
        road1_ += (noise() - road1_) * w;
        road2_ += (road1_ - road2_) * w;
        const float road = settings_.roadNoiseLevel * now_.roadSpeed * now_.roadSpeed * 3.0f * road2_;

        // Road noise is added after the gain, so lowering the engine's gain leaves it as loud as
        // before.
        const float mixed = settings_.gain * (body + roar) + road;
        // A pulse train sits above zero: take the mean away (first-order high-pass near 20 Hz).
        const float dc = mixed - dcIn_ + 0.9974f * dcOut_;
        dcIn_ = mixed;
        dcOut_ = dc;
        // Dividing by tanh(kDrive) maps an input of 1 to exactly 1; larger inputs flatten out near
        // 1.085.
        out[i] = std::tanh(kDrive * dcOut_) / std::tanh(kDrive);
    }
}

}  // namespace lanesplit
