#pragma once

#include <cstdint>

#include "platform/audio/FiringPulseEngine.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

// The sound, exhaust and contact effects of a bike on the outside motorbike drive, as a scene
// sets them.
struct DriveEffectsTuning {
    // Engine sound: the synthesizer's voice and cuts, and the drive's own engine sounds (short loops
    // the sound bridge switches off).
    FiringPulseEngine::Settings engineVoice;  // the engine's build and voice
    float shiftCut = 0.0f;                    // firing strength taken away while shifting, 0..1
    float limiterRate = 0.0f;                 // rev-limiter cut cycles per second, Hz
    std::uint32_t soundSeed = 0;              // of the clip generator for the drive's own loops
    float ownLoopSeconds = 0.0f;              // length of each of the drive's own loops, s
    float ownIdleRPM = 0.0f;                  // rpm of the drive's idle loop
    float ownLowRPM = 0.0f;                   // rpm of its low loop
    float ownHighRPM = 0.0f;                  // rpm of its high loop

    // Exhaust smoke: its emitter in the bike's frame and its particles (the smoke manager sets
    // rate, start speed and size; a renderer draws it in its smoke grey).
    Vector3 exhaustPosition;     // m, the pipe's end
    Vector3 exhaustRotation;     // degrees, Euler angles of the pipe's axis against the bike's
    float smokeSpread = 0.0f;    // degrees, half-angle of the smoke cone
    float smokeLifetime = 0.0f;  // s
    float smokeRise = 0.0f;      // share of gravity pulling the smoke up (warm air), 0..1
    int smokeMaxParticles = 0;   // live smoke particles at most
    float minEmission = 0.0f;    // particles per second of the idle smoke
    float maxEmission = 0.0f;    // particles per second, for speeds the smoke rule never reaches
    float minSize = 0.0f;        // m
    float maxSize = 0.0f;        // m
    float minSpeed = 0.0f;       // m/s
    float maxSpeed = 0.0f;       // m/s
    Vector3 flamePosition;       // m, the flame effect at the pipe (its light's flare is removed)

    // Contact sparks: a burst copied at every contact point.
    int sparkBurst = 0;          // particles in one burst
    float sparkSpeed = 0.0f;     // m/s
    float sparkSpread = 0.0f;    // degrees, half-angle of the burst's cone about straight up
    float sparkLifetime = 0.0f;  // s
    float sparkGravity = 0.0f;   // share of gravity on the sparks
    Color sparkColor;            // drawn colour of the sparks
    float sparkMinSlide = 0.0f;  // m/s a continuing contact must slide for a burst
    float sparkCoolDown = 0.0f;  // s between bursts of a continuing contact
};

}  // namespace lanesplit
