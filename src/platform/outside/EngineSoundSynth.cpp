#include "platform/outside/EngineSoundSynth.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"

namespace lanesplit {

void EngineSoundSynth::start() {
    engine_ = std::make_unique<FiringPulseEngine>(engineSound, streamFrequency());
    // The source reads the stream as gone once this component is, so nothing needs undoing later.
    // A source the scene set up for it: the first one on the object with neither clip nor stream.
    AudioSource* output = nullptr;
    for (AudioSource* source : gameObject().getComponents<AudioSource>()) {
        if (!output && !source->clip() && !source->stream()) output = source;
    }
    if (!output) {
        output = &gameObject().addComponent<AudioSource>([](AudioSource& source) {
            source.playOnAwake = false;
            source.loop = true;
        });
    }
    output->setStream(this, this);
    output->play();
}

int EngineSoundSynth::streamFrequency() const { return AudioMixer::kFrequency; }

FiringPulseEngine::Inputs EngineSoundSynth::inputs() const {
    FiringPulseEngine::Inputs in;
    const float rpm = std::isfinite(engineCurrentRPM) ? std::max(engineCurrentRPM, 0.0f) : 0.0f;
    const bool limited = std::isfinite(maxRPMLimit) && maxRPMLimit > 0.0f;
    in.rpm = limited ? std::min(rpm, maxRPMLimit) : rpm;
    in.load = gasPedalPressing ? 1.0f : 0.0f;
    const bool hasTop = std::isfinite(carMaxSpeed) && carMaxSpeed > 0.0f;
    const float speed = std::isfinite(carCurrentSpeed) ? std::fabs(carCurrentSpeed) : 0.0f;
    in.roadSpeed = hasTop ? std::min(speed / carMaxSpeed, 1.0f) : 0.0f;
    in.cut = isShifting ? std::clamp(std::isfinite(shiftCut) ? shiftCut : 0.0f, 0.0f, 1.0f) : 0.0f;
    if (limited && rpm >= maxRPMLimit && limiterRate > 0.0f) {
        // Bouncing off the limiter: the ignition is cut for the first half of every cycle.
        const double cycle = std::fmod(limiterClock_ * double(limiterRate), 1.0);
        if (cycle < 0.5) in.cut = 1.0f;
    }
    return in;
}

void EngineSoundSynth::generate(float* out, int frames) {
    if (!engine_) engine_ = std::make_unique<FiringPulseEngine>(engineSound, streamFrequency());
    // The limiter's rhythm runs in blocks of 1 ms, so it cuts and fires within a render.
    constexpr int kBlock = AudioMixer::kFrequency / 1000;
    for (int at = 0; at < frames; at += kBlock) {
        const int count = std::min(kBlock, frames - at);
        engine_->render(out + at, count, inputs());
        const bool onLimiter = maxRPMLimit > 0.0f && engineCurrentRPM >= maxRPMLimit;
        limiterClock_ = onLimiter ? limiterClock_ + double(count) / streamFrequency() : 0.0;
    }
}

void EngineSoundSynth::visitFields(FieldVisitor& v) {
    v.field("maxRPMLimit", maxRPMLimit);
    v.field("carMaxSpeed", carMaxSpeed);
    v.field("engineCurrentRPM", engineCurrentRPM);
    v.field("carCurrentSpeed", carCurrentSpeed);
    v.field("isShifting", isShifting);
    v.field("gasPedalPressing", gasPedalPressing);
    v.field("engineSound", engineSound);
    v.field("shiftCut", shiftCut);
    v.field("limiterRate", limiterRate);
}

}  // namespace lanesplit
