/*
 * Builds view and projection matrices from a camera's pose and lens settings, then maps world
 * points to pixels with the same pair. The camera is read only in the constructor, so later
 * changes to it need a new CameraView.
 */
#include "platform/render/gl/CameraView.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

CameraView::CameraView(const Camera& camera, int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    const Transform& pose = camera.transform();
    const Quaternion q = pose.rotation();
    eye_ = pose.position();
    view_ = Matrix4::view(eye_, q * Vector3::right(), q * Vector3::up(), q * Vector3::forward());
    near_ = std::max(camera.nearClipPlane, 0.001f);
    // Keeps the range from being empty or reversed: near 0.3 with far 0.1 gives far 0.31.
    far_ = std::max(camera.farClipPlane, near_ + 0.01f);
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    projection_ = camera.orthographic
                      ? Matrix4::orthographic(camera.orthographicSize * aspect, camera.orthographicSize, near_, far_)
                      : Matrix4::perspective(std::clamp(camera.fieldOfView, 1.0f, 179.0f), aspect, near_, far_);
}

std::optional<CameraView::Pixel> CameraView::project(Vector3 world) const {
    float w = 0.0f;
    const Vector3 eyeSpace = view_.transformPoint(world, w);
    // Eye space looks down negative z, so a point 5 m ahead has z = -5 and depth 5.
    const float depth = -eyeSpace.z;
    if (depth < near_ || depth > far_) return std::nullopt;
    const Vector3 clip = projection_.transformPoint(eyeSpace, w);
    if (w <= 0.0f) return std::nullopt;
    // Y is flipped because pixels count from the top: y/w = 1 gives 0. Points beyond the sides
    // still return, with pixels outside the picture.
    return Pixel{(clip.x / w * 0.5f + 0.5f) * static_cast<float>(width_),
                 (0.5f - clip.y / w * 0.5f) * static_cast<float>(height_), depth};
}

}  // namespace lanesplit
