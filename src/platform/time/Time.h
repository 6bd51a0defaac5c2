#pragma once

namespace lanesplit {

// Frame and physics-step time. Deltas are single precision as game code reads them; the clocks are
// kept in double so long runs do not drift.
class Time {
public:
    // "Delta time": the fixed step inside a physics step, otherwise the scaled frame delta.
    float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float smoothDeltaTime() const { return smoothDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0.0001f ? seconds : 0.0001f; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale > 0.0f ? scale : 0.0f; }
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void setMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }
    int maxStepsPerFrame() const { return maxStepsPerFrame_; }
    void setMaxStepsPerFrame(int steps) { maxStepsPerFrame_ = steps > 0 ? steps : 1; }

    // Scaled clock: the physics clock inside a physics step, otherwise the frame clock.
    double time() const { return inPhysicsStep_ ? fixedTime_ : frameTime_; }
    double frameTime() const { return frameTime_; }
    double fixedTime() const { return fixedTime_; }
    double unscaledTime() const { return unscaledTime_; }
    long long frameCount() const { return frameCount_; }
    long long physicsStepCount() const { return physicsStepCount_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

    // Driven by the frame loop.
    void beginFrame(float realDelta);
    bool takePhysicsStep();  // true while a fixed step is due this frame
    void endPhysicsStep() { inPhysicsStep_ = false; }

private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float smoothDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    int maxStepsPerFrame_ = 8;
    double frameTime_ = 0.0;
    double fixedTime_ = 0.0;
    double unscaledTime_ = 0.0;
    double accumulator_ = 0.0;
    long long frameCount_ = 0;
    long long physicsStepCount_ = 0;
    int stepsThisFrame_ = 0;
    bool inPhysicsStep_ = false;
};

}  // namespace lanesplit
