/*
 * Holds the longer scalar helpers: damped smoothing, its angle form and a tolerant comparison.
 */
#include "platform/math/Mathf.h"

#include <algorithm>

namespace lanesplit {

float Mathf::smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) with a polynomial, which stays between 0 and 1 for any non-negative
    // step.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits speed by pulling the target closer: from 0 to 100 with maxSpeed 10 and smoothTime
    // 0.5, the step aims at 5.
    const float change = clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target. Landing on it leaves no velocity (also for a zero delta, which
    // would otherwise divide 0 by 0).
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        velocity = 0.0f;
    }
    return result;
}

float Mathf::smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // Takes the shorter way round: 350 towards 10 aims at 370, so the result can leave 0..360.
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, deltaTime);
}

bool Mathf::approximately(float a, float b) {
    // The tolerance grows with the larger value; the tiny floor lets 0 equal 0 under the strict
    // comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

}  // namespace lanesplit
