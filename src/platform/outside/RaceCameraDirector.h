#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Camera;
class Engine;
class Transform;

// The outside race camera director: a singleton that owns the race's minimap camera, an
// orthographic camera looking straight down. After every frame it keeps the camera above the
// followed vehicle at a fixed height, north up; the zoom (the camera's orthographic size) is left
// to whoever sets it.
class RaceCameraDirector : public ComponentOf<RaceCameraDirector> {
public:
    Ref<Camera> minimapCamera;     // orthographic, looking down
    Ref<Transform> minimapTarget;  // the vehicle the minimap follows; none: the camera stays
    float minimapHeight = 0.0f;    // m above the followed vehicle

    // The scene's race camera director, or none.
    static RaceCameraDirector* instance(Engine& engine);

    void awake() override;
    void lateUpdate() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
