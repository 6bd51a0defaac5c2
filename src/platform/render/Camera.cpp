/*
 * Passes each of the camera's view settings to a visitor, paired with a name that matches the
 * member's own.
 */
#include "platform/render/Camera.h"

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

void Camera::visitFields(FieldVisitor& v) {
    v.field("fieldOfView", fieldOfView);
    v.field("nearClipPlane", nearClipPlane);
    v.field("farClipPlane", farClipPlane);
    v.field("depth", depth);
    v.field("orthographic", orthographic);
    v.field("orthographicSize", orthographicSize);
}

}  // namespace lanesplit
