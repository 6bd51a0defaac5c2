#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"

namespace lanesplit {

class AudioClip;
class AudioStream;

// Mixes voices (clips and streams at a gain, a playback rate and a direction from the listener)
// into 48 kHz stereo through OpenAL Soft's loopback device: nothing plays on a sound card, and the
// device renders exactly the samples asked for, as fast as it can. Each voice is an AL source; a
// clip's samples become an AL buffer once, a stream is queued a little ahead of what is rendered.
// OpenAL Soft is set up so that the same calls render the same bits: no HRTF, no limiter, no
// dither (float output), a fixed resampler, no Doppler shift and no distance model of its own.
class AudioMixer {
public:
    static constexpr int kFrequency = 48000;  // samples per second per channel
    // Fastest playback rate a voice gets (a larger pitch plays at this rate).
    static constexpr float kMaxRate = 16.0f;
    // Slower voices are held silent where they are, rather than droning one stuck sample.
    static constexpr float kMinRate = 1.0e-4f;

    struct Settings {
        int maxVoices = 64;  // voices mixed at once; the quietest further ones are left out
    };

    // One voice to sound during the next render.
    struct Play {
        std::uint64_t key = 0;         // names the voice from render to render
        std::uint64_t generation = 0;  // a change starts the voice anew at `position`
        const AudioClip* clip = nullptr;
        AudioStream* stream = nullptr;  // played instead of a clip when set
        bool loop = false;
        float position = 0.0f;  // seconds into the clip at the start of this render
        float gain = 0.0f;      // 0..1
        float rate = 1.0f;      // playback rate (pitch x time scale); negative plays backwards
        Vector3 direction;      // from the listener, in its frame (x right, y up, z forward); zero: centre
    };

    // The mixer, or none with the reason when OpenAL Soft's loopback device cannot be opened.
    static std::unique_ptr<AudioMixer> open(const Settings& settings, std::string& reason);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Renders `frames` stereo frames (2 x frames floats into `out`) of the voices in `plays`, which
    // it reorders (loudest first). Voices not asked for any more end; a clip voice that reached
    // its end stays silent until its generation changes.
    void render(std::vector<Play>& plays, int frames, float* out);

    int voiceCount() const;      // AL sources sounding or held after the last render
    int peakVoiceCount() const;  // the most there ever were at once
    int bufferCount() const;     // clip buffers held (clips no longer alive are dropped)

private:
    struct Impl;
    explicit AudioMixer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace lanesplit
