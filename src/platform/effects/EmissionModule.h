#pragma once

#include "platform/scene/Ref.h"

namespace lanesplit {

class ParticleSystem;

// A handle to the emission settings of a particle system, safe to keep: once the system is
// destroyed it reads as off and ignores writes.
class EmissionModule {
public:
    EmissionModule() = default;
    explicit EmissionModule(ParticleSystem* system) : system_(system) {}

    bool valid() const { return system_.alive(); }
    bool enabled() const;
    void setEnabled(bool enabled);
    float rateOverTime() const;
    void setRateOverTime(float particlesPerSecond);

private:
    Ref<ParticleSystem> system_;
};

}  // namespace lanesplit
