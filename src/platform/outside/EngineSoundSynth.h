#pragma once

#include <memory>

#include "platform/audio/AudioStream.h"
#include "platform/audio/FiringPulseEngine.h"
#include "platform/scene/Component.h"

namespace lanesplit {

// The outside engine-sound synthesizer: a firing-pulse engine (FiringPulseEngine) driven by the
// engine speed, throttle, shift and road speed that a sound bridge writes every frame, streamed
// through an audio source on its object: the first one with neither clip nor stream, so the scene
// can set it up (volume, spatial blend), else one it adds, flat and looping. The engine speed is held at maxRPMLimit,
// where a rev limiter cuts the firings in a rhythm; a shift cuts them to shiftCut for as long as it lasts.
class EngineSoundSynth : public ComponentOf<EngineSoundSynth>, public AudioStream {
public:
    float maxRPMLimit = 0.0f;       // engine speed of the rev limiter, rpm (none when not above 0)
    float carMaxSpeed = 0.0f;       // top speed, km/h: road noise is full there
    float engineCurrentRPM = 0.0f;  // engine speed, rpm
    float carCurrentSpeed = 0.0f;   // road speed, km/h
    bool isShifting = false;        // a gear change is under way
    bool gasPedalPressing = false;  // the throttle is open

    // Settings, from the scene.
    FiringPulseEngine::Settings engineSound;  // the engine's build and voice
    float shiftCut = 0.0f;                    // firing strength taken away while shifting, 0..1
    float limiterRate = 0.0f;                 // the rev limiter's cut-and-fire cycles per second, Hz

    void start() override;
    void visitFields(FieldVisitor& v) override;

    // The stream the audio source plays.
    int streamFrequency() const override;
    void generate(float* out, int frames) override;
    // What generate() hears now: engine speed (held at the limit), throttle, road share and cut.
    FiringPulseEngine::Inputs inputs() const;

private:
    std::unique_ptr<FiringPulseEngine> engine_;
    double limiterClock_ = 0.0;  // seconds generated while on the limiter
};

}  // namespace lanesplit
