/*
 * Places the minimap camera over its target late in the frame. awake() registers the object that
 * instance() looks up. While camera and target are both set, lateUpdate() rewrites the whole pose,
 * so a position or rotation set elsewhere on that camera lasts only until the next call.
 */
#include "platform/outside/RaceCameraDirector.h"

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

RaceCameraDirector* RaceCameraDirector::instance(Engine& engine) { return engine.singleton<RaceCameraDirector>(); }

void RaceCameraDirector::awake() { engine().registerSingleton(*this); }

void RaceCameraDirector::lateUpdate() {
    Camera* camera = minimapCamera.get();
    const Transform* target = minimapTarget.get();
    if (!camera || !target) return;
    // Looking down with the top of the picture towards +z.
    camera->transform().setPositionAndRotation(target->position() + Vector3{0.0f, minimapHeight, 0.0f},
                                               Quaternion::euler(90.0f, 0.0f, 0.0f));
}

void RaceCameraDirector::visitFields(FieldVisitor& v) {
    v.field("minimapCamera", minimapCamera);
    v.field("minimapTarget", minimapTarget);
    v.field("minimapHeight", minimapHeight);
}

}  // namespace lanesplit
