/*
 * Provides small float vectors that are passed and returned by value, with the basic arithmetic
 * inline. Operators return new vectors; only the compound assignments and the non-const index
 * change one in place. Lengths build on each other: sqrMagnitude() feeds magnitude(), which feeds
 * normalized() and distance(). The longer geometry and interpolation functions are defined out of
 * line, so this header needs only <cmath>. No state is kept between calls, so smoothDamp's
 * velocity has to live with the caller.
 */
#pragma once

#include <cmath>

namespace lanesplit {

// Three single-precision floats: positions in metres, velocities in metres per second.
// Axes: x right, y up, z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    // Index 0 is x and 1 is y; every other value reads z, with no range check.
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    // Returns a reference so that loops can write components, as smoothDamp does with its result
    // and velocity.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // A vector of length 1e-5 or less becomes zero, so callers can't count on a result of length
    // 1.
    Vector3 normalized() const {
        const float length = magnitude();
        return length > 1e-5f ? *this / length : zero();
    }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // The divisor isn't checked here; normalized(), for one, tests the length before dividing.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }

    // Approximate equality as engines define it: squared distance below 1e-10.
    bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    // Shares the tolerance of ==: vectors 0.000005 apart have a squared distance of 2.5e-11, so
    // this returns false for them.
    bool operator!=(Vector3 o) const { return !(*this == o); }

    static float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Operand order sets the sign: up x forward is right, while forward x up is left.
    static Vector3 cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 project(Vector3 v, Vector3 onNormal);
    static Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal);
    // Unsigned angle between two vectors, 0..180 degrees.
    static float angle(Vector3 from, Vector3 to);
    // Signed angle about an axis, -180..180 degrees.
    static float signedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // Linear interpolation, factor clamped to 0..1.
    static Vector3 lerp(Vector3 a, Vector3 b, float t);
    // A factor outside 0..1 extrapolates: between components 0 and 10, t = 1.5 gives 15.
    static Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t);
    static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    // Spherical interpolation of directions (length interpolated linearly), factor clamped.
    static Vector3 slerp(Vector3 a, Vector3 b, float t);
    // velocity is read and written on each call, so keep one per smoothed value and pass the same
    // variable back every step.
    static Vector3 smoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                              float maxSpeed = INFINITY);
    static Vector3 min(Vector3 a, Vector3 b);
    static Vector3 max(Vector3 a, Vector3 b);
};

// Lets the scalar stand on the left, which the member operator can't do.
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Two-component counterpart of Vector3, with the same 1e-10 squared-distance tolerance in its
// equality.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;
    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    bool operator==(Vector2 o) const { return (x - o.x) * (x - o.x) + (y - o.y) * (y - o.y) < 1e-10f; }
};

}  // namespace lanesplit
