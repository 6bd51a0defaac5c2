/*
 * Cuts writes of any length into fixed 16-bit blocks and passes each full one to the output or
 * drops it. A partial block stays in block_ for the next write: 1000 frames give one flush and
 * leave 40 waiting.
 */
#include "platform/audio/SpeakerQueue.h"

#include <algorithm>
#include <cmath>

namespace lanesplit {

namespace {

std::int16_t toPcm(float sample) {
    // NaN becomes silence; beyond full scale is clamped.
    const float clamped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

}  // namespace

SpeakerQueue::SpeakerQueue() : block_(std::size_t(kBlockFrames) * kChannels) {}

void SpeakerQueue::write(Output& output, const float* interleaved, int frames) {
    while (frames > 0) {
        const int take = std::min(frames, kBlockFrames - filled_);
        std::int16_t* to = block_.data() + std::size_t(filled_) * kChannels;
        for (int i = 0; i < take * kChannels; ++i) to[i] = toPcm(interleaved[i]);
        interleaved += std::size_t(take) * kChannels;
        frames -= take;
        filled_ += take;
        if (filled_ == kBlockFrames) flush(output);
    }
}

// Finished buffers are taken back before the count is tested, so a block is dropped only while
// four still wait. The next write overwrites block_, so the output must be done with the pointer
// when queue() returns.
void SpeakerQueue::flush(Output& output) {
    filled_ = 0;
    queued_ = std::max(0, queued_ - output.reclaim());
    if (queued_ < kBuffers) {
        output.queue(block_.data(), kBlockFrames);
        ++queued_;
        queuedFrames_ += kBlockFrames;
    } else {
        dropped_ += kBlockFrames;
    }
    if (queued_ >= kStartBuffers && !output.playing()) {
        output.play();
        ++starts_;
    }
}

}  // namespace lanesplit
