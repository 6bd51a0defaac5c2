#pragma once

#include <cmath>

#include "platform/math/Vector3.h"

namespace lanesplit {

// A unit quaternion. Euler angles are in degrees and compose as q = qy * qx * qz: first roll about
// forward (z), then pitch about right (x), then yaw about up (y). Positive x pitches the nose down,
// positive y turns forward toward right, positive z rolls up toward left.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    static Quaternion angleAxis(float degrees, Vector3 axis);
    static Quaternion euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion euler(Vector3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    // Rotation whose forward axis points along `forward`, with `up` as the up hint.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion fromToRotation(Vector3 from, Vector3 to);
    static Quaternion inverse(Quaternion q);
    static float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle between two rotations, 0..180 degrees.
    static float angle(Quaternion a, Quaternion b);
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    static Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion lerp(Quaternion a, Quaternion b, float t);
    static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    // Euler angles read back, each in [0, 360), the pitch taken from [-90, 90].
    Vector3 eulerAngles() const;
    // The yaw of eulerAngles() alone, the same value without the pitch and roll.
    float eulerYaw() const;
    Quaternion normalized() const {
        const float n = std::sqrt(dot(*this, *this));
        if (n < 1e-12f) return identity();
        return {x / n, y / n, z / n, w / n};
    }
    void toAngleAxis(float& degrees, Vector3& axis) const;
    bool isFinite() const;

    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const {
        // v' = v + 2w(u x v) + 2u x (u x v), u the vector part.
        const Vector3 u(x, y, z);
        const Vector3 t = Vector3::cross(u, v) * 2.0f;
        return v + t * w + Vector3::cross(u, t);
    }
    // Approximately the same rotation (q and -q are the same rotation).
    bool operator==(Quaternion o) const { return dot(*this, o) > 0.999999f || dot(*this, o) < -0.999999f; }
    bool operator!=(Quaternion o) const { return !(*this == o); }
};

}  // namespace lanesplit
