#pragma once

#include "platform/math/Vector3.h"

namespace lanesplit {

class Engine;

// The test track: a closed asphalt stadium of about 1 km (two 300 m straights and two bends of
// 70 m radius, driven clockwise seen from above) laid on grass, with a gravel stretch across the
// back straight, nitro pickups spinning over the track, the skid-mark and particle tidiers, the
// rider input record on "gameScenario" with the keyboard writing it, and a test car on the outside
// car drive: front-wheel drive through a five-speed gearbox with nitro, a fuel tank, surface-aware
// tyres, anti-roll bars, an engine sound, and a simple rear-wheel push (carScript) that the space
// key starts. The record's Vertical is the car's pedal, Horizontal its steering and rearBrakeOn its
// handbrake.
class TestTrack {
public:
    static constexpr const char* kName = "test-track";
    static constexpr int kBuildIndex = 4;

    static constexpr const char* kCarName = "test car";
    static constexpr float kStraight = 300.0f;  // m, each straight's length
    static constexpr float kRadius = 70.0f;     // m, centre-line radius of both bends
    static constexpr float kHalfWidth = 7.0f;   // m of asphalt each side of the centre line
    // The gravel stretch, along the centre line from the start line.
    static constexpr float kGravelFrom = 560.0f;  // m
    static constexpr float kGravelTo = 640.0f;    // m
    // Nitro pickups, along the centre line from the start line.
    static constexpr float kNitroAt[] = {150.0f, 450.0f, 700.0f, 960.0f};  // m

    static void build(Engine& engine);

    // The centre line's length, and its point and driving direction at `along` metres from the
    // start line (wrapped round the lap).
    static float lapLength();
    static Vector3 pointAt(float along);
    static Vector3 directionAt(float along);
};

}  // namespace lanesplit
