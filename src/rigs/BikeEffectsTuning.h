#pragma once

#include <cstdint>

#include "platform/audio/FiringPulseEngine.h"
#include "platform/math/Color.h"

namespace lanesplit {

// The sound and skid marks of a bike of the system's own physics, as a scene sets them.
struct BikeEffectsTuning {
    // Sound: clips made when the scene loads by the clip generator from its own seed.
    FiringPulseEngine::Settings engineVoice;  // the engine's build and voice
    std::uint32_t soundSeed = 0;              // of the clip generator
    float startSeconds = 0.0f;                // length of the start sound, s
    float idleLoopRPM = 0.0f;                 // engine speed recorded in the idle loop, rpm (played at 1 to 2 times)
    float idleLoopLoad = 0.0f;                // throttle in the idle loop, 0..1
    float highLoopRPM = 0.0f;   // engine speed recorded in the high loop, rpm (played at EngineRPM / MaxEngineRPM)
    float highLoopLoad = 0.0f;  // throttle in the high loop, 0..1
    float loopSeconds = 0.0f;   // length of each engine loop, s
    float skidSeconds = 0.0f;   // length of the skid sound, s

    // Skid marks: the decal template every mark copies.
    float markWidth = 0.0f;   // m across the tyre's track
    float markLength = 0.0f;  // m along it
    Color markColor;          // rubber on the road; its alpha fades
    int markLifetime = 0;     // s (scaled) a mark lives
    float markFade = 0.0f;    // alpha taken per rendered frame
    int maxMarks = 0;         // marks alive at once at most
};

}  // namespace lanesplit
