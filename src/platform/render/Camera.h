#pragma once

#include "platform/scene/Component.h"

namespace lanesplit {

// A view into the scene from its object's pose, looking along the object's forward axis. A
// renderer draws by default what the enabled camera tagged "MainCamera" with the highest depth
// sees, else the enabled camera with the highest depth (a minimap camera of higher depth does not
// replace the tagged main view).
class Camera : public ComponentOf<Camera> {
public:
    float fieldOfView = 60.0f;      // vertical field of view, degrees
    float nearClipPlane = 0.3f;     // metres
    float farClipPlane = 1000.0f;   // metres
    float depth = 0.0f;             // draw order among cameras; the highest is drawn on top
    bool orthographic = false;      // a top-down map camera, for example
    float orthographicSize = 5.0f;  // half the view's height when orthographic, metres

    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
