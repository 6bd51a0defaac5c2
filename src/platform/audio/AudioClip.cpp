/*
 * Builds a clip from a bare length or from samples, replacing unusable lengths, channel counts and
 * frequencies so the length is never negative.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>

namespace lanesplit {

AudioClip::AudioClip(std::string clipName, float lengthSeconds)
    : name_(std::move(clipName)),
      length_(std::isfinite(lengthSeconds) && lengthSeconds > 0.0f ? lengthSeconds : 0.0f) {}

AudioClip::AudioClip(std::string clipName, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(clipName)),
      channels_(channels > 0 ? channels : 1),
      frequency_(frequency > 0 ? frequency : 44100),
      samples_(std::move(samples)) {
    // With 2 channels at 44100, 88201 samples make 44100 frames, so 1 s.
    const std::size_t frames = samples_.size() / std::size_t(channels_);  // whole frames only
    length_ = static_cast<float>(double(frames) / double(frequency_));
}

}  // namespace lanesplit
