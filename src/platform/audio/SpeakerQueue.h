#pragma once

#include <cstdint>
#include <vector>

namespace lanesplit {

// Keeps a playing output a little ahead of real time with what the mixer makes: the samples are
// cut into blocks of kBlockFrames, converted to 16-bit, and queued while fewer than kBuffers are
// waiting to play. A block that finds every buffer still waiting is dropped (the game mixes
// faster than it is heard, as when frames are stepped by a fixed time), so a write never waits
// for the output. Playback starts, and starts again after the output ran dry (the game fell
// behind or paused), once kStartBuffers blocks are queued.
class SpeakerQueue {
public:
    static constexpr int kChannels = 2;
    static constexpr int kBlockFrames = 960;  // stereo frames a buffer, 20 ms at 48 kHz
    static constexpr int kBuffers = 4;        // buffers queued at most, 80 ms
    static constexpr int kStartBuffers = 2;   // buffers queued before playback starts, 40 ms

    // What the queue feeds: a source playing queued buffers.
    class Output {
    public:
        virtual ~Output() = default;
        // Buffers that finished playing since the last call, taken back for reuse.
        virtual int reclaim() = 0;
        // Queues a block of kBlockFrames interleaved stereo 16-bit frames behind the others.
        virtual void queue(const std::int16_t* interleaved, int frames) = 0;
        // True while the source plays; it stops by itself when the queued buffers run out.
        virtual bool playing() = 0;
        virtual void play() = 0;
    };

    SpeakerQueue();

    // Takes interleaved stereo float samples (-1..1, clamped beyond) at the mixer's rate.
    void write(Output& output, const float* interleaved, int frames);

    int queued() const { return queued_; }                    // buffers waiting to play
    long long queuedFrames() const { return queuedFrames_; }  // frames handed to the output
    long long droppedFrames() const { return dropped_; }      // frames dropped for being ahead
    int starts() const { return starts_; }                    // times playback was started

private:
    void flush(Output& output);

    std::vector<std::int16_t> block_;
    int filled_ = 0;  // frames in block_
    int queued_ = 0;
    long long queuedFrames_ = 0;
    long long dropped_ = 0;
    int starts_ = 0;
};

}  // namespace lanesplit
