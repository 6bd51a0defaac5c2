#pragma once

#include "platform/engine/Service.h"

namespace lanesplit {

// Counts the frames in which a riding display (speedometer, gear or nitrous display) wrote its
// texts, however many displays did so in that frame. It lives as long as the engine, so a scene
// reload keeps the count.
class HudFrameCounter : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Observer;
    explicit HudFrameCounter(Engine& engine) : Service(engine) {}

    // A display drew in the frame of this number.
    void drawn(long long frame);
    long long framesDrawn() const { return frames_; }

private:
    long long frames_ = 0;
    long long lastFrame_ = -1;
};

}  // namespace lanesplit
