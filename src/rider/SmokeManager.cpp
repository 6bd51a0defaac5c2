/*
 * Drives a bike's smoke from its speed: start() looks up the components and keeps their emission
 * settings, then update() applies the smoke rule each frame, provided both the drive and the
 * particle system were found.
 */
#include "rider/SmokeManager.h"

namespace lanesplit {

namespace {
constexpr float kSmokeBelowSpeed = 20.0f;  // km/h: the smoke runs only slower than this
}  // namespace

void SmokeManager::start() {
    // Both lookups overwrite whatever the scene had put in these two fields.
    carController = getComponent<MotorbikeDrive>();
    particle = getComponent<ParticleSystem>();
    emission = particle ? particle->emission() : EmissionModule();
    if (flame) {
        subEmission = flame->emission();
        flameLight = flame->getComponentInChildren<Light>();
    }
    // Outside the flame check because flameLight is also a scene field: without a flame, a light
    // set there still loses its flare.
    if (flameLight && flameLight->lensFlare()) flameLight->removeLensFlare();
}

void SmokeManager::update() {
    if (carController && particle) smokeRule();
}

void SmokeManager::smokeRule() {
    const MotorbikeDrive& drive = *carController;
    // The limit is exclusive: 19.9 km/h smokes, 20 does not. Losing active control stops the smoke
    // at any speed.
    if (drive.activeControl && drive.speed < kSmokeBelowSpeed) {
        if (!emission.enabled()) emission.setEnabled(true);
        emission.setRateOverTime(minEmission);
        particle->startSpeed = minSpeed;
        particle->startSize = minSize;
    } else if (emission.enabled()) {
        // Only emission is switched off here; the start speed and size keep their last values.
        emission.setEnabled(false);
    }
}

void SmokeManager::visitFields(FieldVisitor& v) {
    v.field("carController", carController);
    v.field("particle", particle);
    v.field("flame", flame);
    v.field("flameLight", flameLight);
    v.field("lensFlare", lensFlare);
    v.field("flareBrightness", flareBrightness);
    v.field("finalFlareBrightness", finalFlareBrightness);
    v.field("flameTime", flameTime);
    v.field("flameSource", flameSource);
    v.field("flameColor", flameColor);
    v.field("boostFlameColor", boostFlameColor);
    v.field("previewFlames", previewFlames);
    v.field("minEmission", minEmission);
    v.field("maxEmission", maxEmission);
    v.field("minSize", minSize);
    v.field("maxSize", maxSize);
    v.field("minSpeed", minSpeed);
    v.field("maxSpeed", maxSpeed);
}

}  // namespace lanesplit
