#pragma once

#include <cstdint>

namespace lanesplit {

// The engine's one seeded generator (xoshiro128**), identical on every platform.
class Random {
public:
    explicit Random(std::uint32_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint32_t seed);

    // Integer form: lower bound inclusive, upper exclusive; returns minimum when the range is empty.
    int range(int minimum, int maximumExclusive);
    // Float form: both bounds inclusive.
    float range(float minimum, float maximum);
    // Uniform in [0, 1], both inclusive.
    float value();
    std::uint32_t nextUInt();

private:
    std::uint32_t state_[4] = {};
};

}  // namespace lanesplit
