#pragma once

#include "rigs/DriveEffectsTuning.h"

namespace lanesplit {

class ContactCollider;
class Engine;
class EngineSoundBridge;
class EngineSoundSynth;
class GameObject;
class MotorbikeDrive;
class ParticleSystem;
class SmokeManager;

// The effects of a bike on the outside motorbike drive, on the drive's root object: the drive's
// own engine sounds (which the bridge switches off), the engine-sound synthesizer with its bridge,
// the exhaust smoke with its smoke manager and a flame effect, and contact sparks copied from a
// template kept under an inactive holder.
struct DriveEffectsRig {
    EngineSoundSynth* synth = nullptr;
    EngineSoundBridge* bridge = nullptr;
    ParticleSystem* smoke = nullptr;
    SmokeManager* smokeManager = nullptr;
    ContactCollider* contact = nullptr;
    ParticleSystem* sparkTemplate = nullptr;

    static constexpr const char* kTemplateHolderName = "drive effect templates";

    static DriveEffectsRig add(Engine& engine, MotorbikeDrive& drive, const DriveEffectsTuning& tuning);
};

}  // namespace lanesplit
