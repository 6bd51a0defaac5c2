/*
 * Implements the projections, angles, interpolations and stepping declared for Vector3 as
 * functions of their arguments alone; smoothDamp also updates the caller's velocity. Near-zero
 * lengths are caught before they are divided by, so degenerate input yields a zero vector, a zero
 * angle or a plain linear blend. Cosines are clamped before acos because rounding can push them
 * just past 1, where acos gives NaN.
 */
#include "platform/math/Vector3.h"

#include <algorithm>

#include "platform/math/Mathf.h"

namespace lanesplit {

Vector3 Vector3::project(Vector3 v, Vector3 onNormal) {
    const float sqrLength = onNormal.sqrMagnitude();
    if (sqrLength < 1e-15f) return zero();
    return onNormal * (dot(v, onNormal) / sqrLength);
}

// A near-zero planeNormal projects to zero, so v comes back unchanged.
Vector3 Vector3::projectOnPlane(Vector3 v, Vector3 planeNormal) { return v - project(v, planeNormal); }

float Vector3::angle(Vector3 from, Vector3 to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    const float cosine = std::clamp(dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

// Only the direction of axis matters, not its length: forward to right about up gives +90, and
// exactly opposite vectors give +180.
float Vector3::signedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    const float unsignedAngle = angle(from, to);
    return dot(axis, cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vector3 Vector3::lerp(Vector3 a, Vector3 b, float t) { return lerpUnclamped(a, b, Mathf::clamp01(t)); }

Vector3 Vector3::lerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 toTarget = target - current;
    const float distanceLeft = toTarget.magnitude();
    // Returning target prevents overshoot; the zero test also covers a negative maxDistanceDelta,
    // where dividing by distanceLeft would give NaN.
    if (distanceLeft <= maxDistanceDelta || distanceLeft == 0.0f) return target;
    return current + toTarget / distanceLeft * maxDistanceDelta;
}

Vector3 Vector3::slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::clamp01(t);
    const float lengthA = a.magnitude();
    const float lengthB = b.magnitude();
    if (lengthA < 1e-6f || lengthB < 1e-6f) return lerpUnclamped(a, b, t);
    const Vector3 dirA = a / lengthA;
    const Vector3 dirB = b / lengthB;
    const float cosine = std::clamp(dot(dirA, dirB), -1.0f, 1.0f);
    const float theta = std::acos(cosine);
    const float length = lengthA + (lengthB - lengthA) * t;
    if (theta < 1e-5f) return lerpUnclamped(dirA, dirB, t).normalized() * length;
    Vector3 axisDir;
    // So close to opposite, dirB - dirA * cosine nearly vanishes and gives no usable direction to
    // turn in.
    if (Mathf::PI - theta < 1e-4f) {
        // Opposite directions: turn about any axis perpendicular to a.
        Vector3 perpendicular = cross(dirA, std::fabs(dirA.x) < 0.9f ? right() : up()).normalized();
        axisDir = perpendicular;
    } else {
        axisDir = (dirB - dirA * cosine).normalized();
    }
    // With a = (2, 0, 0), b = (0, 0, 4) and t = 0.5 this turns 45 degrees at length 3, giving
    // about (2.12, 0, 2.12).
    const float turned = theta * t;
    return (dirA * std::cos(turned) + axisDir * std::sin(turned)) * length;
}

Vector3 Vector3::smoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                            float maxSpeed) {
    Vector3 result;
    // maxSpeed is applied to each axis separately; Mathf takes it before deltaTime, the reverse of
    // this signature.
    for (int axis = 0; axis < 3; ++axis) {
        result[axis] = Mathf::smoothDamp(current[axis], target[axis], velocity[axis], smoothTime, maxSpeed, deltaTime);
    }
    return result;
}

Vector3 Vector3::min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Vector3::max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

}  // namespace lanesplit
