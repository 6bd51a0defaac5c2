/*
 * Builds rotations from axes, angles and directions, blends them, and reads angles back out.
 * angleAxis() and euler() share turnAbout(), lookRotation() goes through a matrix, and
 * fromToRotation() ends in angleAxis(). slerp() and rotateTowards() only work out a factor and
 * leave the blending to slerpUnclamped(). Most of the branches guard a division or an inverse sine
 * or cosine where its input degenerates. No state is shared, so calls may come in any order.
 */
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace lanesplit {

namespace {

// Rotation matrix (row-major) to quaternion.
Quaternion fromMatrix(double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21,
                      double m22) {
    double qx, qy, qz, qw;
    const double trace = m00 + m11 + m22;
    // In each branch s is four times the component that is read off as 0.25 * s, and the others
    // are divided by it. Choosing the branch by the trace or the largest diagonal entry keeps s
    // well away from zero. A half turn about y has the diagonal -1, 1, -1: the trace is -1, m11 is
    // largest, s is 4 and qy is 1.
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    return Quaternion(float(qx), float(qy), float(qz), float(qw)).normalized();
}

// A turn about an axis of unit length.
Quaternion turnAbout(float degrees, Vector3 unit) {
    // A quaternion holds the half angle: 90 degrees about up gives (0, 0.707, 0, 0.707).
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

// Brings an angle into [0, 360). fmod keeps the sign, so -90 stays -90 and then becomes 270. A
// tiny negative such as -1e-9 rounds to 360 when narrowed to float, which the last line turns into
// 0.
float wrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    float result = float(wrapped);
    return result >= 360.0f ? 0.0f : result;
}

}  // namespace

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) { return turnAbout(degrees, axis.normalized()); }

Quaternion Quaternion::euler(float xDegrees, float yDegrees, float zDegrees) {
    // The world axes are unit length already (normalising them would change no bit).
    return turnAbout(yDegrees, Vector3::up()) * turnAbout(xDegrees, Vector3::right()) *
           turnAbout(zDegrees, Vector3::forward());
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    // A forward with no usable direction gives no rotation.
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Vector3::cross(up, f);
    // A zero hint lands here too. World up serves unless forward is within about 26 degrees of
    // vertical, where world forward keeps the cross product away from zero.
    if (r.sqrMagnitude() < 1e-12f) {
        // Forward parallel to the hint: take any right axis perpendicular to forward.
        r = Vector3::cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f);
    }
    r = r.normalized();
    // Up is rebuilt from the other two axes, since the hint need not be perpendicular to forward.
    // The three axes then form the columns of the matrix.
    const Vector3 u = Vector3::cross(f, r);
    return fromMatrix(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z);
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    // Rounding can carry the dot product just past 1, where acos would return NaN.
    const float cosine = std::clamp(Vector3::dot(a, b), -1.0f, 1.0f);
    if (cosine > 0.999999f) return identity();
    // For opposite directions the cross product of the two vanishes and names no axis. Any axis
    // perpendicular to a will do for a half turn; up replaces right when a itself lies along
    // right.
    if (cosine < -0.999999f) {
        Vector3 axis = Vector3::cross(a, Vector3::right());
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(a, Vector3::up());
        return angleAxis(180.0f, axis);
    }
    return angleAxis(std::acos(cosine) * Mathf::Rad2Deg, Vector3::cross(a, b));
}

Quaternion Quaternion::inverse(Quaternion q) {
    // Dividing the conjugate by the squared length inverts a quaternion that is not quite unit as
    // well.
    const float n = dot(q, q);
    if (n <= 0.0f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q count as one rotation. The dot product is the cosine of
    // half the angle, hence the doubling below; rotations less than about 0.16 degrees apart read
    // as exactly 0.
    const float d = std::min(std::fabs(dot(a, b)), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) { return slerpUnclamped(a, b, Mathf::clamp01(t)); }

Quaternion Quaternion::slerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosine = dot(a, b);
    // Negating b keeps its rotation but makes the blend take the shorter way round.
    if (cosine < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa, wb;
    // Near each other the weights are linear. At either end (t 0 or 1) the arc's weights below come
    // out exactly 1 and 0 (a sine over itself), so the linear ones serve there too, without the arc
    // cosine and the sines.
    if (cosine > 0.9995f || ((t == 1.0f || t == 0.0f) && cosine == cosine)) {
        wa = 1.0f - t;
        wb = t;
    } else {
        const float theta = std::acos(cosine);
        const float s = std::sin(theta);
        // With theta at 60 degrees and t at 0.5 both weights are 0.577. A t outside 0..1 carries
        // on along the arc.
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb).normalized();
}

Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::clamp01(t);
    // Flips b when needed for the shorter way, as slerpUnclamped() does.
    const float sign = dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Quaternion(a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                      a.w + (b.w * sign - a.w) * t)
        .normalized();
}

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float total = angle(from, to);
    // Returning here avoids dividing by zero. Otherwise, 90 degrees to go with a step of 30 gives
    // a factor of one third, and the cap at 1 stops the turn at the target.
    if (total == 0.0f) return to;
    return slerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / total));
}

Vector3 Quaternion::eulerAngles() const {
    const double qx = x, qy = y, qz = z, qw = w;
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m12 = 2.0 * (qy * qz - qw * qx);
    const double m20 = 2.0 * (qx * qz - qw * qy);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    // For this Euler order m12 is minus the sine of the pitch. The clamp keeps rounding from
    // giving asin a value past 1.
    const double sinPitch = std::clamp(-m12, -1.0, 1.0);
    const double pitch = std::asin(sinPitch);
    double yaw, roll;
    // Both pairs of arguments below shrink with the cosine of the pitch, so within about 0.03
    // degrees of straight up or down they no longer fix an angle.
    if (std::fabs(sinPitch) < 0.9999999) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        yaw = std::atan2(-m20, m00);
        roll = 0.0;
    }
    constexpr double toDegrees = 180.0 / 3.14159265358979323846;
    // A pitch of -30 is returned as 330.
    return {wrapDegrees(pitch * toDegrees), wrapDegrees(yaw * toDegrees), wrapDegrees(roll * toDegrees)};
}

// Repeats the yaw formulas and the threshold of eulerAngles(); a change to one must be made in the
// other, or the two yaws will differ.
float Quaternion::eulerYaw() const {
    const double qx = x, qy = y, qz = z, qw = w;
    const double m12 = 2.0 * (qy * qz - qw * qx);
    const double sinPitch = std::clamp(-m12, -1.0, 1.0);
    double yaw;
    if (std::fabs(sinPitch) < 0.9999999) {
        yaw = std::atan2(2.0 * (qx * qz + qw * qy), 1.0 - 2.0 * (qx * qx + qy * qy));
    } else {
        yaw = std::atan2(-(2.0 * (qx * qz - qw * qy)), 1.0 - 2.0 * (qy * qy + qz * qz));
    }
    constexpr double toDegrees = 180.0 / 3.14159265358979323846;
    return wrapDegrees(yaw * toDegrees);
}

void Quaternion::toAngleAxis(float& degrees, Vector3& axis) const {
    // Taking the form with w not negative keeps the angle within 0..180.
    const Quaternion q = w < 0.0f ? Quaternion(-x, -y, -z, -w) : *this;
    const float clampedW = std::clamp(q.w, -1.0f, 1.0f);
    degrees = 2.0f * std::acos(clampedW) * Mathf::Rad2Deg;
    const float s = std::sqrt(std::max(0.0f, 1.0f - clampedW * clampedW));
    // With almost no turn the axis is undefined and the division would blow up, so right stands
    // in.
    axis = s < 1e-6f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}

bool Quaternion::isFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
}

}  // namespace lanesplit
