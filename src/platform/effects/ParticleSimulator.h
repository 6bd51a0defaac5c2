#pragma once

#include <vector>

#include "platform/engine/Service.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class ParticleSystem;

// Advances every enabled particle system once a frame, after the every-frame handlers, by the
// scaled frame delta.
class ParticleSimulator : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Presentation;
    explicit ParticleSimulator(Engine& engine) : Service(engine) {}

    void add(ParticleSystem& system);
    void remove(ParticleSystem& system);

    void afterUpdate() override;

private:
    std::vector<Ref<ParticleSystem>> systems_;
};

}  // namespace lanesplit
