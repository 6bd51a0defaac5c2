/*
 * Builds and combines the matrices that take points from a mesh's frame through world and eye
 * space to clip space. The factories start from the identity that a default Matrix4 holds and
 * write the elements that differ. A product applies its right-hand factor first, so a whole chain
 * reads projection * view * model.
 */
#include "platform/render/gl/Matrix4.h"

#include <cmath>

namespace lanesplit {

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, column);
            r.at(row, column) = sum;
        }
    }
    return r;
}

// Leaves the division by w to the caller. Through a perspective matrix w is the distance in front
// of the eye, so zero or less means at or behind it.
Vector3 Matrix4::transformPoint(Vector3 p, float& w) const {
    const float in[4] = {p.x, p.y, p.z, 1.0f};
    float out[4];
    for (int row = 0; row < 4; ++row) {
        out[row] = at(row, 0) * in[0] + at(row, 1) * in[1] + at(row, 2) * in[2] + at(row, 3) * in[3];
    }
    w = out[3];
    return {out[0], out[1], out[2]};
}

Matrix4 Matrix4::translation(Vector3 t) {
    Matrix4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4 Matrix4::scaling(Vector3 s) {
    Matrix4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Matrix4 Matrix4::rotation(Quaternion q) {
    const Vector3 columns[3] = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
    Matrix4 r;
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = columns[c].x;
        r.at(1, c) = columns[c].y;
        r.at(2, c) = columns[c].z;
    }
    return r;
}

Matrix4 Matrix4::trs(Vector3 t, Quaternion q, Vector3 s) { return translation(t) * rotation(q) * scaling(s); }

// The inverse of a rotation is its transpose, so the axes become rows. With the eye at z = 5
// looking along +z, row 2 is (0, 0, -1, 5), and a point at z = 8 lands at -3, three metres ahead.
Matrix4 Matrix4::view(Vector3 eye, Vector3 right, Vector3 up, Vector3 forward) {
    Matrix4 r;
    const Vector3 rows[3] = {right, up, forward * -1.0f};
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) = rows[row].x;
        r.at(row, 1) = rows[row].y;
        r.at(row, 2) = rows[row].z;
        r.at(row, 3) = -Vector3::dot(rows[row], eye);
    }
    return r;
}

Matrix4 Matrix4::lookAlong(Vector3 eye, Vector3 forward, Vector3 upHint) {
    const Vector3 f = forward.normalized();
    Vector3 right = Vector3::cross(upHint, f);
    // Looking straight along the hint: any perpendicular will do.
    if (right.sqrMagnitude() < 1e-8f) right = Vector3::cross(Vector3::forward(), f);
    // Reached when the direction is parallel to the world's forward as well, or has no length.
    if (right.sqrMagnitude() < 1e-8f) right = Vector3::right();
    right = right.normalized();
    return view(eye, right, Vector3::cross(f, right), f);
}

Matrix4 Matrix4::perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    // Half the angle in radians: 90 degrees gives tan(45) = 1.
    const float f = 1.0f / std::tan(fovDegrees * 3.14159265f / 360.0f);
    Matrix4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // Maps near to -1 and far to 1 after the division by w. With planes 1 and 3 the row is (-2,
    // -3): z = -1 gives -1 / 1, and z = -3 gives 3 / 3.
    r.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
    r.at(2, 3) = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    r.at(3, 2) = -1.0f;
    r.at(3, 3) = 0.0f;
    return r;
}

Matrix4 Matrix4::orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane) {
    Matrix4 r;
    r.at(0, 0) = 1.0f / halfWidth;
    r.at(1, 1) = 1.0f / halfHeight;
    r.at(2, 2) = -2.0f / (farPlane - nearPlane);
    r.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

}  // namespace lanesplit
