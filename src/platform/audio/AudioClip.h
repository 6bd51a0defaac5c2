#pragma once

#include <string>
#include <vector>

#include "platform/scene/Object.h"

namespace lanesplit {

// A sound: a name, a length and, when decoded data is at hand, interleaved PCM samples.
class AudioClip : public Object {
public:
    AudioClip() = default;
    // A clip known by its length only (seconds).
    AudioClip(std::string clipName, float lengthSeconds);
    // A clip with interleaved samples in -1..1; the length follows from the sample count.
    AudioClip(std::string clipName, std::vector<float> samples, int channels, int frequency);

    const std::string& name() const { return name_; }
    float length() const { return length_; }  // seconds
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }  // samples per second per channel
    const std::vector<float>& samples() const { return samples_; }
    bool hasSamples() const { return !samples_.empty(); }

private:
    std::string name_;
    float length_ = 0.0f;
    int channels_ = 1;
    int frequency_ = 44100;
    std::vector<float> samples_;
};

}  // namespace lanesplit
