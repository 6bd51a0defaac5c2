/*
 * Checks generated engine, gear, skid and crash clips by measuring their samples. The tests cover
 * what a player of the clips depends on: the same seed gives the same samples, levels stay within
 * full scale, engine loops have the right pitch and join end to start, and one-shots fade out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/audio/AudioProbe.h"
#include "platform/audio/ClipSynth.h"

namespace lanesplit {
namespace {

using namespace audioprobe;

// Every clip the generator makes, by name.
std::vector<std::pair<std::string, std::vector<float>>> allClips(std::uint32_t seed) {
    // One synth makes the whole set. A braced list is evaluated from left to right, so two runs
    // with equal seeds make the same calls in the same order.
    ClipSynth synth(seed);
    const FiringPulseEngine::Settings four = FiringPulseEngine::inlineFour();
    return {{"start", synth.engineStart(four, 1400.0f, 1.6f)},
            {"idle", synth.engineLoop(four, 1400.0f, 0.2f, 1.0f)},
            {"high", synth.engineLoop(four, 10000.0f, 1.0f, 1.0f)},
            {"car", synth.engineLoop(FiringPulseEngine::carFour(), 2500.0f, 0.5f, 1.5f)},
            {"click", synth.gearClick()},
            {"skid", synth.skid(1.5f)},
            {"crash", synth.crash(2.0f)}};
}

TEST(ClipSynth, ClipsAreSeededFiniteAndWithinFullScale) {
    const auto first = allClips(7), again = allClips(7), other = allClips(8);
    for (std::size_t i = 0; i < first.size(); ++i) {
        const auto& [name, samples] = first[i];
        ASSERT_FALSE(samples.empty()) << name;
        EXPECT_TRUE(samples == again[i].second) << name;
        EXPECT_FALSE(samples == other[i].second) << name;
        float peak = 0.0f;
        for (float s : samples) {
            ASSERT_TRUE(std::isfinite(s)) << name;
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_LE(peak, 1.0f) << name;
        // Sets a floor under the level, since a silent clip would pass the peak check.
        EXPECT_GT(rms(samples), 0.02) << name;
    }
}

TEST(ClipSynth, EngineLoopsSoundAtTheirFiringFrequencyAndCloseWithoutASeam) {
    ClipSynth synth(3);
    struct Row {
        float rpm;
        double hz;  // inline four: rpm / 60 x 2
    };
    for (const Row& row : {Row{1400.0f, 46.67}, Row{6000.0f, 200.0}, Row{10000.0f, 333.3}}) {
        const std::vector<float> loop = synth.engineLoop(FiringPulseEngine::inlineFour(), row.rpm, 1.0f, 1.0f);
        // The firing frequency has to be the strongest in the band, not merely present: a louder
        // harmonic at twice the pitch would fail. At 1400 rpm the 3% margin is about 1.4 Hz.
        EXPECT_NEAR(dominantFrequency(loop, 48000.0, 30.0, 2000.0), row.hz, row.hz * 0.03) << row.rpm;
        // The jump from the last sample to the first is no larger than the loop's own steps.
        float largestStep = 0.0f;
        for (std::size_t i = 1; i < loop.size(); ++i)
            largestStep = std::max(largestStep, std::fabs(loop[i] - loop[i - 1]));
        EXPECT_LE(std::fabs(loop.front() - loop.back()), largestStep) << row.rpm;
    }
}

TEST(ClipSynth, OneShotsStartLoudAndEndSilent) {
    ClipSynth synth(5);
    for (const std::vector<float>& clip :
         {synth.gearClick(), synth.crash(1.5f), synth.engineStart(FiringPulseEngine::inlineFour(), 1400.0f, 1.6f)}) {
        // Compares the first tenth with the last fiftieth: 720 and 144 samples for a clip of 7200.
        const std::size_t tenth = clip.size() / 10;
        const std::vector<float> head(clip.begin(), clip.begin() + std::ptrdiff_t(tenth));
        const std::vector<float> tail(clip.end() - std::ptrdiff_t(clip.size() / 50), clip.end());
        // The added 0.001 makes a fully silent clip fail, where 0 on both sides could otherwise
        // come close to passing.
        EXPECT_GT(rms(head), 20.0 * rms(tail) + 1e-3);
        EXPECT_LT(std::fabs(clip.back()), 1e-3f);
    }
    // Keeps the click under 0.15 s, which is 7200 samples at 48000 Hz.
    EXPECT_LT(synth.gearClick().size(), std::size_t(0.15 * 48000));
}

}  // namespace
}  // namespace lanesplit
