#pragma once

#include <cstdint>
#include <string>

namespace lanesplit {

class Engine;

// A fingerprint of the world's state after a frame, so that a replay can be checked against its
// recording: the game clock and physics step count, and for every scene object in order its name,
// active flag and world pose, each rigid body's pose and velocities, and every component's enabled
// flag and described fields (numbers and vectors bit for bit, texts, curves, and whether each
// reference is set). Pooled traffic cars are scene objects, so the pool's state is in it too.
// FNV-1a, 64 bits.
class StateHash {
public:
    static std::uint64_t of(Engine& engine);
    // Sixteen lower-case hex digits.
    static std::string hex(std::uint64_t value);
};

}  // namespace lanesplit
