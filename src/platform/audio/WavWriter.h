#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioSink.h"
#include "platform/resources/FileReplacement.h"

namespace lanesplit {

// Writes what the mixer makes to a WAV file: 16-bit PCM, stereo, 48 kHz. The samples go to a new
// temporary file beside the target, which replaces the target (by rename) only once the header is
// complete and every write and the sync have succeeded; until then an existing target is left as
// it was. A target that exists but is no regular file (a pipe, /dev/null) is written in place, its
// header's lengths filled in when it can seek and left at their largest when it cannot.
// It also keeps the loudest sample seen and how many lay beyond full scale.
class WavWriter : public AudioSink {
public:
    static constexpr int kChannels = 2;
    static constexpr int kFrequency = 48000;  // samples per second per channel
    static constexpr int kHeaderBytes = 44;
    // Samples gathered before they are written out (a write per frame would cost more than the
    // conversion).
    static constexpr std::size_t kFlushSamples = 65536;

    WavWriter() = default;
    ~WavWriter() override;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Starts writing `path`; false with the system's reason when it cannot be opened.
    bool open(const std::string& path, std::string& reason);
    bool isOpen() const { return file_.isOpen(); }
    // Samples in -1..1 become 16-bit with rounding; beyond full scale they are clamped (and counted).
    // They reach the file in blocks; a failed write shows in failed() from then on.
    void write(const float* interleaved, int frames) override;
    // True once a write failed; reason() says why.
    bool failed() const { return !error_.empty(); }
    const std::string& reason() const { return error_; }

    // Completes the header, syncs and puts the file in place; false with the reason when any of it
    // fails (the temporary then removed).
    bool commit(std::string& reason);
    // commit() without the rename: completes the header, syncs and closes; file().place() then puts
    // it in place (a writer of several files finishes them all first).
    bool finish(std::string& reason);
    FileReplacement& file() { return file_; }
    // Removes the temporary without touching the target.
    void abandon();

    long long frames() const { return frames_; }  // stereo frames taken
    double seconds() const { return double(frames_) / kFrequency; }
    float peak() const { return peak_; }  // largest |sample| mixed, 1 = full scale
    // Peak level in dB relative to full scale; -inf (as the lowest float) for silence.
    double peakDbfs() const;
    long long clippedSamples() const { return clipped_; }

    // The 44-byte header of a file holding `frames` stereo frames.
    static std::vector<std::uint8_t> header(std::uint64_t frames);

private:
    // `count` samples to 16-bit, keeping the peak and the clipped count.
    void convert(const float* in, std::int16_t* out, std::size_t count);
    bool writeAll(const void* data, std::size_t bytes);
    bool flush();  // writes the gathered samples; false once a write failed

    FileReplacement file_;
    std::string error_;
    std::vector<std::int16_t> pcm_;
    long long frames_ = 0;
    float peak_ = 0.0f;
    long long clipped_ = 0;
};

}  // namespace lanesplit
