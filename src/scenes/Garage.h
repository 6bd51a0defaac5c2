#pragma once

namespace lanesplit {

class Engine;

// The garage: the player's motorbike on a stand, a camera orbiting it on drag, and the camera's
// sound switch, which stays idle here.
class Garage {
public:
    static constexpr const char* kName = "garage";
    static constexpr int kBuildIndex = 0;

    static void build(Engine& engine);
};

}  // namespace lanesplit
