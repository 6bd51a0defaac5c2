/*
 * Turns float stereo samples into 16-bit PCM and writes them behind a 44-byte WAV header whose
 * lengths are only known at the end. A placeholder header goes out first, samples are converted on
 * arrival and gathered in memory, and full batches are written through the descriptor of the file
 * replacement. Finishing flushes the rest, seeks back to overwrite the header, then syncs; placing
 * the result is a separate last step. The first write error is kept as text, and from then on it
 * stops further samples and makes finishing fail.
 */
#include "platform/audio/WavWriter.h"

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace lanesplit {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(std::uint8_t(value & 0xFF));
    out.push_back(std::uint8_t((value >> 8) & 0xFF));
}

// Low half first, which with put16's low byte first gives the little-endian order RIFF asks for.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

WavWriter::~WavWriter() { abandon(); }

std::vector<std::uint8_t> WavWriter::header(std::uint64_t frames) {
    constexpr std::uint32_t blockAlign = kChannels * 2;
    // A RIFF file cannot say more than 4 GiB; a longer one keeps the largest sizes it can.
    const std::uint64_t largest = std::numeric_limits<std::uint32_t>::max() - 36u;
    // Four bytes a frame: one second, 48000 frames, gives data = 192000 and a RIFF size of 192036.
    // The cap leaves room for the 36 added below, so that sum cannot wrap past 32 bits.
    const std::uint32_t data = std::uint32_t(std::min<std::uint64_t>(frames * blockAlign, largest));
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes);
    for (char c : std::string("RIFF")) out.push_back(std::uint8_t(c));
    put32(out, 36u + data);
    for (char c : std::string("WAVEfmt ")) out.push_back(std::uint8_t(c));
    put32(out, 16);  // format chunk size
    put16(out, 1);   // PCM
    put16(out, kChannels);
    put32(out, kFrequency);
    put32(out, kFrequency * blockAlign);  // bytes per second
    put16(out, blockAlign);
    put16(out, 16);  // bits per sample
    for (char c : std::string("data")) out.push_back(std::uint8_t(c));
    put32(out, data);
    return out;
}

bool WavWriter::open(const std::string& path, std::string& reason) {
    abandon();
    // An error left from an earlier file would make write() ignore every sample of this one.
    error_.clear();
    pcm_.clear();
    frames_ = 0;
    peak_ = 0.0f;
    clipped_ = 0;
    if (!file_.open(path, reason)) return false;
    // The lengths are filled in at the end; until then they read as the largest.
    const std::vector<std::uint8_t> placeholder = header(std::numeric_limits<std::uint32_t>::max());
    if (!writeAll(placeholder.data(), placeholder.size())) {
        reason = error_;
        abandon();
        return false;
    }
    return true;
}

// A write may take only part of the bytes, so the loop goes on from where it stopped; an
// interrupted call is simply repeated.
bool WavWriter::writeAll(const void* data, std::size_t bytes) {
    const auto* from = static_cast<const std::uint8_t*>(data);
    while (bytes > 0) {
        const ssize_t wrote = ::write(file_.fd(), from, bytes);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            error_ = std::strerror(errno);
            return false;
        }
        from += wrote;
        bytes -= std::size_t(wrote);
    }
    return true;
}

void WavWriter::write(const float* interleaved, int frames) {
    if (!file_.isOpen() || failed() || frames <= 0) return;
    const std::size_t count = std::size_t(frames) * kChannels;
    const std::size_t start = pcm_.size();
    pcm_.resize(start + count);
    convert(interleaved, pcm_.data() + start, count);
    frames_ += frames;
    // The result is not needed here: a failure stays in error_, which the next write() and
    // finish() check.
    if (pcm_.size() >= kFlushSamples) flush();
}

void WavWriter::convert(const float* in, std::int16_t* out, std::size_t count) {
    // NaN and infinities read as 0, the rest is clamped to full scale and rounded half away from
    // zero. The loudest level is kept as the bits of |sample|: for finite non-negative floats
    // their order as integers is their order as numbers. Eight samples at a time with SSE2 (every
    // x86-64 has it), then one at a time; both give the same bits.
    constexpr std::int32_t kMagnitude = 0x7FFFFFFF;
    constexpr std::int32_t kInfinity = 0x7F800000;  // bits of +inf: larger magnitudes are NaN
    constexpr std::int32_t kOne = 0x3F800000;       // bits of 1.0f
    std::int32_t peakBits = 0;
    // Starting from the stored peak lets it carry over from block to block.
    std::memcpy(&peakBits, &peak_, sizeof peakBits);
    std::int32_t clipped = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i magnitudeMask = _mm_set1_epi32(kMagnitude);
    const __m128i infinity = _mm_set1_epi32(kInfinity);
    const __m128i oneBits = _mm_set1_epi32(kOne);
    const __m128 signMask = _mm_castsi128_ps(_mm_set1_epi32(std::int32_t(0x80000000u)));
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 minusOne = _mm_set1_ps(-1.0f);
    const __m128 fullScale = _mm_set1_ps(32767.0f);
    __m128i peaks = _mm_set1_epi32(peakBits);
    __m128i clips = _mm_setzero_si128();  // minus the clipped count per lane
    auto four = [&](const float* from) {
        const __m128 x = _mm_loadu_ps(from);
        const __m128i magnitude = _mm_and_si128(_mm_castps_si128(x), magnitudeMask);
        const __m128i finite = _mm_cmplt_epi32(magnitude, infinity);
        const __m128i level = _mm_and_si128(magnitude, finite);
        const __m128i louder = _mm_cmpgt_epi32(level, peaks);
        // SSE2 has no 32-bit integer maximum, so the comparison mask picks the larger value in
        // each lane.
        peaks = _mm_or_si128(_mm_and_si128(louder, level), _mm_andnot_si128(louder, peaks));
        // A true comparison is -1 in its lane, hence the subtraction when the lanes are summed.
        // Exactly 1.0 does not count as clipped, nor do NaN and infinities, whose level is 0.
        clips = _mm_add_epi32(clips, _mm_cmpgt_epi32(level, oneBits));
        __m128 sample = _mm_and_ps(x, _mm_castsi128_ps(finite));
        sample = _mm_min_ps(_mm_max_ps(sample, minusOne), one);
        const __m128 scaled = _mm_mul_ps(sample, fullScale);
        const __m128 rounding = _mm_or_ps(half, _mm_and_ps(scaled, signMask));  // +-0.5 by the sign
        // The conversion truncates toward zero, so adding half with the sample's sign rounds: 0.5
        // scales to 16383.5 and becomes 16384, -0.5 becomes -16384. Full scale gives 32767.5, cut
        // to 32767, so the result always fits 16 bits.
        return _mm_cvttps_epi32(_mm_add_ps(scaled, rounding));
    };
    for (; i + 8 <= count; i += 8) {
        const __m128i low = four(in + i);
        const __m128i high = four(in + i + 4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(low, high));
    }
    alignas(16) std::int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), peaks);
    for (std::int32_t lane : lanes) peakBits = std::max(peakBits, lane);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), clips);
    for (std::int32_t lane : lanes) clipped -= lane;
#endif
    // Takes the last count % 8 samples, or all of them without SSE2. Its steps must stay matched
    // to the vector ones, or a sample's value would depend on its place in the block.
    for (; i < count; ++i) {
        const float x = in[i];
        std::int32_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        const std::int32_t magnitude = bits & kMagnitude;
        const bool finite = magnitude < kInfinity;
        const std::int32_t level = finite ? magnitude : 0;
        peakBits = std::max(peakBits, level);
        clipped += level > kOne ? 1 : 0;
        float sample = finite ? x : 0.0f;
        sample = std::clamp(sample, -1.0f, 1.0f);
        const float scaled = sample * 32767.0f;
        out[i] = std::int16_t(scaled + (scaled < 0.0f ? -0.5f : 0.5f));
    }
    std::memcpy(&peak_, &peakBits, sizeof peakBits);
    clipped_ += clipped;
}

bool WavWriter::flush() {
    // WAV samples are little-endian, as this machine's are.
    const bool wrote = pcm_.empty() || writeAll(pcm_.data(), pcm_.size() * sizeof(std::int16_t));
    // Cleared after a failure too, so the batch is dropped rather than tried again.
    pcm_.clear();
    return wrote;
}

double WavWriter::peakDbfs() const {
    // Silence is answered first because the logarithm of 0 has no finite value; a peak of 0.5
    // gives about -6.02 dB.
    if (peak_ <= 0.0f) return std::numeric_limits<double>::lowest();
    return 20.0 * std::log10(double(peak_));
}

// After an earlier finish() this only places the file, as finish() then returns true at once.
bool WavWriter::commit(std::string& reason) { return finish(reason) && file_.place(reason); }

bool WavWriter::finish(std::string& reason) {
    if (file_.finished()) return true;
    if (!file_.isOpen()) {
        reason = "not open";
        return false;
    }
    auto failWith = [&](const std::string& why) {
        reason = why;
        abandon();
        return false;
    };
    // The samples must go out before the seek, or they would land at the start of the file.
    // failed() is asked as well because flush() succeeds on an empty batch even when an earlier
    // write failed.
    if (!flush() || failed()) return failWith(error_);
    const std::vector<std::uint8_t> complete = header(std::uint64_t(frames_));
    if (::lseek(file_.fd(), 0, SEEK_SET) == 0) {
        if (!writeAll(complete.data(), complete.size())) return failWith(error_);
    } else if (!file_.inPlace()) {
        return failWith(std::strerror(errno));
    }
    std::string why;
    if (!file_.finish(why)) return failWith(why);
    return true;
}

void WavWriter::abandon() { file_.abandon(); }

}  // namespace lanesplit
