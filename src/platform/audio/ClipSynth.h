#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/FiringPulseEngine.h"

namespace lanesplit {

class AudioClip;
class Engine;

// Makes the sounds a scene needs when it loads, as mono 48 kHz samples: an engine's start, its
// loops at a steady engine speed, a gear click, a tyre skid, a crash. Everything is synthesized
// (harmonics, filtered noise, envelopes) from the generator's own seed, never from the engine's
// shared random generator, so making sounds changes nothing else in a scene.
class ClipSynth {
public:
    static constexpr int kFrequency = 48000;  // samples per second

    explicit ClipSynth(std::uint32_t seed) : state_(seed * 747796405u + 2891336453u) {}

    // A loop of the engine at a steady `rpm` and throttle `load` (0..1), about `seconds` long
    // (whole engine cycles), its end blended into its start so that it loops without a seam.
    std::vector<float> engineLoop(const FiringPulseEngine::Settings& engine, float rpm, float load, float seconds);
    // The starter turning the engine over, the engine catching, a blip and the settle to
    // `idleRpm`, fading out over its last half second; `seconds` long.
    std::vector<float> engineStart(const FiringPulseEngine::Settings& engine, float idleRpm, float seconds);
    // A gear engaging: a short metallic click with a low clunk, about 0.12 s.
    std::vector<float> gearClick();
    // A tyre sliding on tarmac: a wavering squeal over rough hiss, looping, `seconds` long.
    std::vector<float> skid(float seconds);
    // A bike going down: an impact thump, breaking plastic and ringing metal, then a scrape that
    // dies away; `seconds` long.
    std::vector<float> crash(float seconds);

    // A clip of `samples` among the loaded scene's assets in the engine's AssetStore (released
    // when another scene loads).
    static AudioClip& store(Engine& engine, const std::string& name, std::vector<float> samples);

private:
    float noise();  // uniform in -1..1
    std::uint32_t next();

    std::uint32_t state_;
};

}  // namespace lanesplit
