#pragma once

#include <array>
#include <cstddef>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

// A 4x4 matrix in OpenGL's column-major order: element (row, column) is m[column * 4 + row].
// Eye space is OpenGL's: x right, y up, looking down -z; the world's z forward becomes -z there.
struct Matrix4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[static_cast<std::size_t>(column) * 4 + static_cast<std::size_t>(row)]; }
    float at(int row, int column) const {
        return m[static_cast<std::size_t>(column) * 4 + static_cast<std::size_t>(row)];
    }

    Matrix4 operator*(const Matrix4& o) const;
    // The point with w = 1; the w it ends with goes to `w`.
    Vector3 transformPoint(Vector3 p, float& w) const;

    static Matrix4 identity() { return {}; }
    static Matrix4 translation(Vector3 t);
    static Matrix4 scaling(Vector3 s);
    static Matrix4 rotation(Quaternion q);
    // Translation, rotation, then scale applied first.
    static Matrix4 trs(Vector3 t, Quaternion q, Vector3 s);
    // World to eye for an eye at `eye` whose own axes are `right`, `up` and `forward` (unit).
    static Matrix4 view(Vector3 eye, Vector3 right, Vector3 up, Vector3 forward);
    // World to eye looking along `forward`, with `upHint` giving the roll.
    static Matrix4 lookAlong(Vector3 eye, Vector3 forward, Vector3 upHint);
    // Eye to clip: vertical field of view in degrees, width over height, near and far in metres.
    static Matrix4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
    // Eye to clip for a box halfWidth x halfHeight around the view axis.
    static Matrix4 orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane);
};

}  // namespace lanesplit
