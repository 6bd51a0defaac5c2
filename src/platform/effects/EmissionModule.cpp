/*
 * Forwards each read and write to the emissionSettings of the particle system behind the handle,
 * keeping no copy. Each call tests the reference first, so a default-made handle reads as off with
 * rate 0.
 */
#include "platform/effects/EmissionModule.h"

#include "platform/effects/ParticleSystem.h"

namespace lanesplit {

bool EmissionModule::enabled() const { return system_ && system_->emissionSettings.enabled; }

void EmissionModule::setEnabled(bool enabled) {
    if (system_) system_->emissionSettings.enabled = enabled;
}

float EmissionModule::rateOverTime() const { return system_ ? system_->emissionSettings.rateOverTime : 0.0f; }

void EmissionModule::setRateOverTime(float particlesPerSecond) {
    if (system_) system_->emissionSettings.rateOverTime = particlesPerSecond;
}

}  // namespace lanesplit
