#pragma once

namespace lanesplit {

// Samples made while the sound plays (a synthesizer), pulled by the mixer a block at a time on the
// frame loop's thread. An audio source plays a stream in place of a clip (AudioSource::setStream).
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Samples per second per channel of what generate() writes.
    virtual int streamFrequency() const = 0;
    // Writes `frames` mono samples in -1..1 to `out`, continuing from the last call.
    virtual void generate(float* out, int frames) = 0;
};

}  // namespace lanesplit
