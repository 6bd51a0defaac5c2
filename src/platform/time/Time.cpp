#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace lanesplit {

// Weight of the newest frame in the smoothed delta (an exponential moving average).
constexpr float kSmoothingWeight = 0.2f;

void Time::beginFrame(float realDelta) {
    realDelta = std::max(0.0f, realDelta);
    ++frameCount_;
    unscaledDeltaTime_ = realDelta;
    unscaledTime_ += realDelta;
    deltaTime_ = std::min(realDelta, maximumDeltaTime_) * timeScale_;
    smoothDeltaTime_ =
        frameCount_ == 1 ? deltaTime_ : smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * kSmoothingWeight;
    frameTime_ += deltaTime_;
    accumulator_ += deltaTime_;
    stepsThisFrame_ = 0;
}

bool Time::takePhysicsStep() {
    // A small tolerance keeps a step that is due "exactly" from slipping to the next frame through
    // rounding of the accumulated deltas.
    const double step = fixedDeltaTime_;
    if (accumulator_ + 1e-9 < step) return false;
    if (stepsThisFrame_ >= maxStepsPerFrame_) {
        // Falling behind: drop the whole steps of backlog (keeping the phase) rather than spiral
        // into ever longer frames.
        accumulator_ = std::fmod(accumulator_, step);
        return false;
    }
    accumulator_ -= step;
    ++stepsThisFrame_;
    ++physicsStepCount_;
    fixedTime_ += step;
    inPhysicsStep_ = true;
    return true;
}

}  // namespace lanesplit
