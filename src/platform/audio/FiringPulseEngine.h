#pragma once

#include <cstdint>
#include <vector>

namespace lanesplit {

class FieldVisitor;

// A four-stroke engine's sound made from its firings: every cylinder fires once per 720 degrees of
// crank at its own angle, each firing sends a pressure pulse (with a little noise and a little
// randomness from firing to firing) down an exhaust with two resonances, whose brightness opens
// with the load; intake roar follows the load, wind and tyre noise the road speed. An even-firing
// engine's fundamental is the firing frequency, rpm / 60 x cylinders / 2. Deterministic: the same
// settings, seed and inputs give the same samples.
class FiringPulseEngine {
public:
    struct Settings {
        std::vector<float> firingAngles;  // crank angle of each cylinder's firing within 0..720, degrees
        float pulseShare = 0.0f;          // a pulse lasts this share of the mean firing interval, 0..1
        float exhaustResonance = 0.0f;    // the pipe's first resonance, Hz (the second sits at 2.7 x)
        float closedBrightness = 0.0f;    // exhaust low-pass corner off the throttle, Hz
        float openBrightness = 0.0f;      // ... and at full throttle, Hz
        float roughness = 0.0f;           // noise carried by each pulse, 0..1 of the pulse
        float intakeLevel = 0.0f;         // intake roar at full throttle, 0..1 of the exhaust
        float roadNoiseLevel = 0.0f;      // wind and tyre noise at top speed, 0..1
        float coastLevel = 0.0f;          // firing strength off the throttle, 0..1 of full
        float gain = 0.0f;                // output level before the soft limit, 0..1
        std::uint32_t seed = 0;           // of the firing-to-firing randomness and the noise
        void visitFields(FieldVisitor& v);
    };

    // What the engine does now.
    struct Inputs {
        float rpm = 0.0f;        // crank speed, rpm (>= 0)
        float load = 0.0f;       // throttle, 0..1
        float roadSpeed = 0.0f;  // share of top speed, 0..1
        float cut = 0.0f;        // ignition cut (a shift, the rev limiter), 0..1
    };

    // A parallel twin with a 270-degree crank (uneven firing: 270 then 450 degrees apart).
    static Settings parallelTwin270();
    // An inline four, firing evenly every 180 degrees (1-3-4-2).
    static Settings inlineFour();
    // A car's inline four, muffled: deeper pipe, darker, more road noise.
    static Settings carFour();

    FiringPulseEngine(const Settings& settings, int frequency);

    // Renders `frames` mono samples; the inputs are approached smoothly from the last call's.
    void render(float* out, int frames, const Inputs& inputs);
    // Jumps to the inputs at once (the first render after this does not glide).
    void settle(const Inputs& inputs);

private:
    struct Resonator {
        float low = 0.0f, band = 0.0f;  // state-variable filter state
        float process(float in, float f, float q);
    };
    float noise();

    Settings settings_;
    float frequency_;
    std::uint32_t noiseState_;
    std::vector<float> angles_;      // sorted firing angles, degrees
    std::vector<float> pulsePhase_;  // per cylinder: 0..1 through its pulse, > 1 at rest
    std::vector<float> pulseLevel_;  // per cylinder: the running pulse's strength
    double crank_ = 0.0;             // degrees into the 720-degree cycle
    Inputs now_;
    bool settled_ = false;
    Resonator first_, second_, intake_;
    float lowpass1_ = 0.0f, lowpass2_ = 0.0f, road1_ = 0.0f, road2_ = 0.0f;
    float dcIn_ = 0.0f, dcOut_ = 0.0f;
};

}  // namespace lanesplit
