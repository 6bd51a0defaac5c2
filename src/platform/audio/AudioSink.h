#pragma once

namespace lanesplit {

// Where the audio service puts what it mixed: interleaved stereo float samples, left first, at
// the mixer's rate (AudioMixer::kFrequency), in blocks of any length.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void write(const float* interleaved, int frames) = 0;
};

}  // namespace lanesplit
