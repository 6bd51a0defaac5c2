#pragma once

#include "platform/engine/Service.h"

namespace lanesplit {

// Global render quality settings.
class RenderSettings : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Presentation;
    explicit RenderSettings(Engine& engine) : Service(engine) {}

    // Distance from the camera up to which shadows are drawn, metres (default 150).
    float shadowDistance() const { return shadowDistance_; }
    void setShadowDistance(float metres) { shadowDistance_ = metres < 0.0f ? 0.0f : metres; }

private:
    float shadowDistance_ = 150.0f;
};

}  // namespace lanesplit
