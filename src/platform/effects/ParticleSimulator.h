#pragma once

#include <vector>

#include "platform/engine/Service.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class ParticleSystem;

// Advances every enabled particle system once a frame, after the every-frame handlers, by the
// scaled frame delta, and counts the live particles of all systems after each advance.
class ParticleSimulator : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Presentation;
    explicit ParticleSimulator(Engine& engine) : Service(engine) {}

    void add(ParticleSystem& system);
    void remove(ParticleSystem& system);

    // Live particles of every system after the last advance, and the most seen after any advance
    // since the scene was loaded.
    long long liveParticles() const { return live_; }
    long long peakLiveParticles() const { return peak_; }

    void afterUpdate() override;
    void sceneUnloading() override;

private:
    std::vector<Ref<ParticleSystem>> systems_;
    long long live_ = 0;
    long long peak_ = 0;
};

}  // namespace lanesplit
