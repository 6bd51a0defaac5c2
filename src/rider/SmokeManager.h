#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/effects/EmissionModule.h"
#include "platform/effects/LensFlare.h"
#include "platform/effects/Light.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/math/Color.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// The exhaust smoke of a bike moved by the outside motorbike drive: the smoke particle system on
// the same object emits only while the bike is under control and slower than 20 km/h, at the
// minimum rate, speed and size, written every frame. Before its first frame it also takes the lens
// flare off the optional flame effect's light.
class SmokeManager : public ComponentOf<SmokeManager> {
public:
    Ref<MotorbikeDrive> carController;      // the drive on the same object, found before the first frame
    Ref<ParticleSystem> particle;           // the smoke on the same object, found before the first frame
    EmissionModule emission;                // emission settings of particle
    Ref<ParticleSystem> flame;              // the flame effect, may be empty
    EmissionModule subEmission;             // emission settings of flame, kept when it is set
    Ref<Light> flameLight;                  // the first light on flame or below it
    Ref<LensFlare> lensFlare;               // scene data, not used by the handlers
    float flareBrightness = 1.0f;           // not used by the handlers
    float finalFlareBrightness = 0.0f;      // not used by the handlers
    float flameTime = 0.0f;                 // seconds, not used by the handlers
    Ref<AudioSource> flameSource;           // not used by the handlers
    Color flameColor = Color::red();        // not used by the handlers
    Color boostFlameColor = Color::blue();  // not used by the handlers
    bool previewFlames = false;             // not used by the handlers
    float minEmission = 5.0f;               // particles per second of the smoke
    float maxEmission = 50.0f;              // particles per second, for speeds the smoke rule never reaches
    float minSize = 2.5f;                   // metres, start size of the smoke
    float maxSize = 5.0f;                   // metres, unused as maxEmission
    float minSpeed = 0.5f;                  // metres per second, start speed of the smoke
    float maxSpeed = 5.0f;                  // metres per second, unused as maxEmission

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    void smokeRule();
};

}  // namespace lanesplit
