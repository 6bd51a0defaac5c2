/*
 * Writes short stereo sound through a WavWriter, then reads the finished file back as raw bytes
 * and compares header fields and samples with values worked out by hand. Each test gets a
 * directory of its own, which the fixture creates before the test body and removes after it. A
 * writer is opened on a path, fed interleaved blocks, and committed; the bytes are read after
 * commit() has succeeded. Another test leaves out the commit and checks that the earlier file is
 * still there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/audio/WavWriter.h"

namespace lanesplit {
namespace {

std::vector<std::uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts four bytes together lowest first, so the result does not depend on the byte order of the
// machine. Each byte is widened to 32 unsigned bits before its shift, because a top byte of 128 or
// more shifted by 24 would not fit a signed int. The caller must make sure that at + 3 lies inside
// the vector, as nothing here checks it; the tests assert the file size first.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }

class Wav : public ::testing::Test {
protected:
    std::filesystem::path directory;
    void SetUp() override {
        // The test's name is part of the path, so the tests of this fixture do not share files,
        // and the directory count further down sees one test's files alone.
        directory = std::filesystem::temp_directory_path() /
                    ("wav-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }
};

TEST_F(Wav, HeaderLengthSamplesAndPeak) {
    const std::filesystem::path path = directory / "ride.wav";
    WavWriter wav;
    std::string reason;
    ASSERT_TRUE(wav.open(path.string(), reason)) << reason;
    // Half a second in blocks of 800 frames: left a ramp, right a fixed level; one sample over.
    std::vector<float> block(1600);
    // 30 blocks of 800 frames are 24000 frames, which is 0.5 s at 48000 frames per second.
    for (int b = 0; b < 30; ++b) {
        for (int i = 0; i < 800; ++i) {
            block[2 * std::size_t(i)] = float(i) / 1600.0f;  // 0 .. 0.5
            block[2 * std::size_t(i) + 1] = -0.25f;
        }
        // Index 1 is the right sample of the block's first frame. The inner loop sets it back to
        // -0.25 on the next pass, so exactly one sample in the whole file is beyond full scale.
        if (b == 7) block[1] = 1.5f;
        wav.write(block.data(), 800);
    }
    ASSERT_TRUE(wav.commit(reason)) << reason;
    EXPECT_DOUBLE_EQ(wav.seconds(), 0.5);
    EXPECT_FLOAT_EQ(wav.peak(), 1.5f);
    EXPECT_NEAR(wav.peakDbfs(), 20.0 * std::log10(1.5), 1e-6);
    EXPECT_EQ(wav.clippedSamples(), 1);

    const std::vector<std::uint8_t> file = readAll(path);
    ASSERT_EQ(file.size(), 44u + 24000u * 4u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    // The RIFF length leaves out the first eight bytes, the tag and the length itself: 96044 - 8 =
    // 96036.
    EXPECT_EQ(le32(file, 4), file.size() - 8);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(file, 16), 16u);      // format chunk
    EXPECT_EQ(le16(file, 20), 1u);       // PCM
    EXPECT_EQ(le16(file, 22), 2u);       // stereo
    EXPECT_EQ(le32(file, 24), 48000u);   // per second
    EXPECT_EQ(le32(file, 28), 192000u);  // bytes per second
    EXPECT_EQ(le16(file, 32), 4u);       // bytes per frame
    EXPECT_EQ(le16(file, 34), 16u);      // bits
    EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data");
    EXPECT_EQ(le32(file, 40), 96000u);
    auto sample = [&](std::size_t frame, int side) {
        // Samples begin after the 44 header bytes, with four bytes to a frame and the right side
        // two bytes after the left. The cast brings back the sign that le16 drops.
        return std::int16_t(le16(file, 44 + frame * 4 + std::size_t(side) * 2));
    };
    // Frame 400 is in the first block, where the ramp stands at 400 / 1600 = 0.25; 0.25 * 32767 =
    // 8191.75 is stored as 8192.
    EXPECT_EQ(sample(400, 0), std::int16_t(std::lround(0.25 * 32767)));
    EXPECT_EQ(sample(400, 1), std::int16_t(std::lround(-0.25 * 32767)));
    const std::size_t clampedBlock = std::size_t{7} * 800;  // the first frame of block 7
    EXPECT_EQ(sample(clampedBlock, 0), 0);
    EXPECT_EQ(sample(clampedBlock, 1), 32767);  // clamped to full scale
}

TEST_F(Wav, EveryLaneConvertsAlike) {
    struct Row {
        float in;
        std::int16_t out;
        int clipped;  // counted as beyond full scale
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Row rows[] = {
        {0.0f, 0, 0},
        {-0.0f, 0, 0},
        {0.5f / 32767.0f, 1, 0},  // half a step rounds away from zero
        {-0.5f / 32767.0f, -1, 0},
        {0.49f / 32767.0f, 0, 0},
        {-1.0f, -32767, 0},
        {1.0f, 32767, 0},
        {1.5f, 32767, 1},  // clamped
        {-3.0e38f, -32767, 1},
        {inf, 0, 0},  // not a level: silent
        {-inf, 0, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
        {1.0e-40f, 0, 0},  // denormal
        {0.25f, 8192, 0},
    };
    const std::size_t n = std::size(rows);
    // Each value at many offsets of a 38-sample write, so it meets every vector lane and the tail.
    for (std::size_t shift = 0; shift < n; ++shift) {
        const std::filesystem::path path = directory / ("lanes" + std::to_string(shift) + ".wav");
        WavWriter wav;
        std::string reason;
        ASSERT_TRUE(wav.open(path.string(), reason)) << reason;
        // 38 samples go round the 14 rows twice and then 10 rows further, so each row occurs at
        // least twice at every shift. That is why the expected peak is the same in each file,
        // while the clipped count has to be summed anew.
        std::vector<float> block(38);
        int clipped = 0;
        for (std::size_t i = 0; i < block.size(); ++i) {
            block[i] = rows[(i + shift) % n].in;
            clipped += rows[(i + shift) % n].clipped;
        }
        wav.write(block.data(), 19);
        ASSERT_TRUE(wav.commit(reason)) << reason;
        // The largest finite magnitude wins, with its sign dropped. The infinities in the same
        // block must not raise the peak.
        EXPECT_FLOAT_EQ(wav.peak(), 3.0e38f);
        EXPECT_EQ(wav.clippedSamples(), clipped);
        const std::vector<std::uint8_t> file = readAll(path);
        ASSERT_EQ(file.size(), 44u + 19u * 4u);
        for (std::size_t i = 0; i < block.size(); ++i) {
            EXPECT_EQ(std::int16_t(le16(file, 44 + 2 * i)), rows[(i + shift) % n].out) << block[i] << " at " << i;
        }
    }
}

TEST_F(Wav, AnUnfinishedFileLeavesTheOldOneInPlace) {
    const std::filesystem::path path = directory / "kept.wav";
    { std::ofstream(path) << "old"; }
    {
        WavWriter wav;
        std::string reason;
        ASSERT_TRUE(wav.open(path.string(), reason));
        std::vector<float> block(200, 0.1f);
        wav.write(block.data(), 100);
    }  // destroyed without commit
    EXPECT_EQ(readAll(path).size(), 3u);
    // One entry means that the abandoned writer left no partial file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), std::filesystem::directory_iterator()), 1);
    WavWriter wav;
    std::string reason;
    EXPECT_FALSE(wav.open((directory / "missing" / "x.wav").string(), reason));
    EXPECT_FALSE(reason.empty());
}

}  // namespace
}  // namespace lanesplit
