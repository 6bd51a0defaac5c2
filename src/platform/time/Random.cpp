/*
 * Expands a 32-bit seed into four state words and advances them once per draw. Integers and floats
 * both come from nextUInt, so a draw of either kind moves the one sequence on.
 */
#include "platform/time/Random.h"

namespace lanesplit {

namespace {
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint64_t splitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::setSeed(std::uint32_t seed) {
    std::uint64_t s = seed;
    // Two successive splitMix outputs always differ, so the state cannot become all zero, where
    // nextUInt would return 0 forever; seed 0 is fine.
    for (int i = 0; i < 4; i += 2) {
        const std::uint64_t v = splitMix(s);
        state_[i] = std::uint32_t(v);
        state_[i + 1] = std::uint32_t(v >> 32);
    }
}

std::uint32_t Random::nextUInt() {
    const std::uint32_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 11);
    return result;
}

int Random::range(int minimum, int maximumExclusive) {
    if (maximumExclusive <= minimum) return minimum;
    // Widened first, since the difference can overflow int. For range(-2, 3) the span is 5, and a
    // draw of 0x80000000 gives 2, so 0.
    const std::uint64_t span = std::uint64_t(std::int64_t(maximumExclusive) - minimum);
    // Multiply-shift maps 32 random bits onto the span without modulo bias worth noting here.
    return int(std::int64_t(minimum) + std::int64_t((std::uint64_t(nextUInt()) * span) >> 32));
}

float Random::value() { return float(nextUInt() >> 8) / float((1u << 24) - 1u); }

float Random::range(float minimum, float maximum) { return minimum + (maximum - minimum) * value(); }

}  // namespace lanesplit
