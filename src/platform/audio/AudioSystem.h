#pragma once

#include <vector>

#include "platform/engine/Service.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class AudioSource;

// Advances every enabled audio source once a frame, after the every-frame handlers, by the scaled
// frame delta.
class AudioSystem : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Presentation;
    explicit AudioSystem(Engine& engine) : Service(engine) {}

    void add(AudioSource& source);
    void remove(AudioSource& source);
    // Live registered sources, in registration order.
    std::vector<AudioSource*> sources() const;

    void afterUpdate() override;

private:
    std::vector<Ref<AudioSource>> sources_;
};

}  // namespace lanesplit
