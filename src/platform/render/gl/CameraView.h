#pragma once

#include <optional>

#include "platform/render/gl/Matrix4.h"

namespace lanesplit {

class Camera;

// A camera's matrices for a picture of a given size, and where a world point lands in it.
class CameraView {
public:
    // The camera's pose is its object's world position and rotation.
    CameraView(const Camera& camera, int width, int height);

    const Matrix4& view() const { return view_; }
    const Matrix4& projection() const { return projection_; }
    Matrix4 viewProjection() const { return projection_ * view_; }
    Vector3 eye() const { return eye_; }

    struct Pixel {
        float x = 0.0f;      // pixels from the picture's left edge
        float y = 0.0f;      // pixels from its top edge
        float depth = 0.0f;  // metres in front of the camera
    };
    // Where `world` shows in the picture; nothing when it lies behind the camera or outside the
    // near..far range.
    std::optional<Pixel> project(Vector3 world) const;

private:
    Matrix4 view_;
    Matrix4 projection_;
    Vector3 eye_;
    int width_;
    int height_;
    float near_;
    float far_;
};

}  // namespace lanesplit
