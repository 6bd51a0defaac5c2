#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/SpeakerQueue.h"

namespace lanesplit {
namespace {

constexpr int kBlock = SpeakerQueue::kBlockFrames;

// An output that plays nothing by itself: the test says when queued buffers finish.
class FakeOutput : public SpeakerQueue::Output {
public:
    std::vector<std::vector<std::int16_t>> waiting;  // queued, not yet played
    std::vector<std::int16_t> heard;                 // played, in order
    int finished = 0;                                // played since the last reclaim
    bool isPlaying = false;
    int plays = 0;

    int reclaim() override {
        const int n = finished;
        finished = 0;
        return n;
    }
    void queue(const std::int16_t* interleaved, int frames) override {
        EXPECT_EQ(frames, kBlock);
        waiting.emplace_back(interleaved, interleaved + std::size_t(frames) * SpeakerQueue::kChannels);
    }
    bool playing() override { return isPlaying; }
    void play() override {
        EXPECT_FALSE(waiting.empty());
        isPlaying = true;
        ++plays;
    }
    // Real time passes: `buffers` of the waiting ones play (at most all, then the source stops).
    void playFor(int buffers) {
        ASSERT_TRUE(isPlaying);
        for (; buffers > 0 && !waiting.empty(); --buffers) {
            heard.insert(heard.end(), waiting.front().begin(), waiting.front().end());
            waiting.erase(waiting.begin());
            ++finished;
        }
        if (waiting.empty()) isPlaying = false;
    }
};

// A ramp of distinct samples: sample i is i / 32767 of full scale.
std::vector<float> ramp(int frames, int from) {
    std::vector<float> samples(std::size_t(frames) * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = float(from + int(i)) / 32767.0f;
    return samples;
}

TEST(SpeakerQueue, CutsWritesOfAnyLengthIntoWholeBlocksInOrder) {
    SpeakerQueue queue;
    FakeOutput output;
    // Uneven frame lengths, as a real frame loop gives them; 3 blocks' worth and a bit.
    const std::vector<float> all = ramp(3 * kBlock + 100, 0);
    int at = 0;
    for (int frames : {1, 799, 801, 960, 319, 100}) {
        queue.write(output, all.data() + std::size_t(at) * 2, frames);
        at += frames;
    }
    ASSERT_EQ(at, 3 * kBlock + 100);
    ASSERT_EQ(output.waiting.size(), 3u);  // the last 100 frames wait for their block to fill
    EXPECT_EQ(queue.queuedFrames(), 3 * kBlock);
    output.playFor(3);
    ASSERT_EQ(output.heard.size(), std::size_t(3 * kBlock * 2));
    for (std::size_t i = 0; i < output.heard.size(); ++i) ASSERT_EQ(output.heard[i], int(i)) << i;
}

TEST(SpeakerQueue, ConvertsToSixteenBitsClampingAndSilencingWhatIsNoSample) {
    SpeakerQueue queue;
    FakeOutput output;
    std::vector<float> block(std::size_t(kBlock) * 2, 0.0f);
    const std::vector<std::pair<float, int>> cases = {{1.0f, 32767},   {-1.0f, -32767}, {2.5f, 32767},
                                                      {-7.0f, -32767}, {0.5f, 16384},   {std::nanf(""), 0}};
    for (std::size_t i = 0; i < cases.size(); ++i) block[i] = cases[i].first;
    queue.write(output, block.data(), kBlock);
    ASSERT_EQ(output.waiting.size(), 1u);
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(output.waiting[0][i], cases[i].second) << i;
}

TEST(SpeakerQueue, StartsOnceTwoBlocksWaitAndDropsWhatRunsAheadOfTheOutput) {
    SpeakerQueue queue;
    FakeOutput output;
    const std::vector<float> block = ramp(kBlock, 0);
    queue.write(output, block.data(), kBlock);
    EXPECT_FALSE(output.isPlaying);  // one block is too little to start on
    queue.write(output, block.data(), kBlock);
    EXPECT_TRUE(output.isPlaying);
    EXPECT_EQ(queue.starts(), 1);
    // Mixed far faster than it plays (a fixed-step run): the queue stays at its depth.
    for (int i = 0; i < 10; ++i) queue.write(output, block.data(), kBlock);
    EXPECT_EQ(output.waiting.size(), std::size_t(SpeakerQueue::kBuffers));
    EXPECT_EQ(queue.droppedFrames(), (12 - SpeakerQueue::kBuffers) * kBlock);
    // Once one has played there is room for one more.
    output.playFor(1);
    queue.write(output, block.data(), kBlock);
    EXPECT_EQ(output.waiting.size(), std::size_t(SpeakerQueue::kBuffers));
    EXPECT_EQ(queue.droppedFrames(), (12 - SpeakerQueue::kBuffers) * kBlock);
    EXPECT_EQ(queue.starts(), 1);
}

TEST(SpeakerQueue, StartsAgainAfterTheOutputRanDry) {
    SpeakerQueue queue;
    FakeOutput output;
    const std::vector<float> block = ramp(kBlock, 0);
    queue.write(output, block.data(), kBlock);
    queue.write(output, block.data(), kBlock);
    output.playFor(5);  // the game paused: everything played and the source stopped
    ASSERT_FALSE(output.isPlaying);
    queue.write(output, block.data(), kBlock);
    EXPECT_FALSE(output.isPlaying);
    EXPECT_EQ(queue.queued(), 1);
    queue.write(output, block.data(), kBlock);
    EXPECT_TRUE(output.isPlaying);
    EXPECT_EQ(queue.starts(), 2);
    EXPECT_EQ(queue.droppedFrames(), 0);
}

}  // namespace
}  // namespace lanesplit
