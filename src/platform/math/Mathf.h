#pragma once

#include <cmath>

namespace lanesplit {

// Scalar helpers named alike across the game code.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Epsilon = 1.17549435e-38f;

    static float clamp(float value, float minimum, float maximum) {
        return value < minimum ? minimum : (value > maximum ? maximum : value);
    }
    static int clamp(int value, int minimum, int maximum) {
        return value < minimum ? minimum : (value > maximum ? maximum : value);
    }
    static float clamp01(float value) { return clamp(value, 0.0f, 1.0f); }
    static float sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

    // Linear interpolation with the factor clamped to 0..1.
    static float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
    static float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static float inverseLerp(float a, float b, float value) { return a != b ? clamp01((value - a) / (b - a)) : 0.0f; }
    // Wraps t into [0, length).
    static float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }
    // Shortest signed difference between two angles in degrees, -180..180.
    static float deltaAngle(float current, float target) {
        float delta = repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    // Lerp along the shorter way round, in degrees; factor clamped.
    static float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
    static float moveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + sign(target - current) * maxDelta;
    }
    static float moveTowardsAngle(float current, float target, float maxDelta) {
        const float delta = deltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) return target;
        return moveTowards(current, current + delta, maxDelta);
    }
    // Critically damped approach to a target (omega = 2 / smoothTime); velocity is kept by the caller.
    static float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
        return smoothDamp(current, target, velocity, smoothTime, INFINITY, deltaTime);
    }
    static float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime);
    static bool approximately(float a, float b);
    // Rounds to the nearest whole number, halves to the even neighbour.
    static float roundToEven(float value) { return std::nearbyint(value); }
};

}  // namespace lanesplit
