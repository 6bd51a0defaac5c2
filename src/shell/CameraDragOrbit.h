#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// Turns a chase camera around its target while the player drags with a mouse button held
// ("RMB - rotate camera around"). The turn is kept as a heading about the target and laid over
// the chase camera's own pose after every frame, then taken off again before the next physics
// step, so the chase camera keeps following from its own pose and the turn never adds up; the
// turned pose stops in front of any static solid between it and the target. Put it
// on the camera before the chase camera's component, so its physics-step handler runs first.
class CameraDragOrbit : public ComponentOf<CameraDragOrbit> {
public:
    Ref<GameObject> Target;       // the object turned about
    float degreesPerUnit = 0.0f;  // degrees of heading per unit of "Mouse X"
    int mouseButton = 1;          // the button held while dragging: 0 left, 1 right, 2 middle
    float heading = 0.0f;         // degrees about the target, added by dragging

    void fixedUpdate() override;
    void lateUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    void takeOff();

    bool applied_ = false;  // the pose holds the turn
    Vector3 ownPosition_;   // the chase camera's pose under it
    Quaternion ownRotation_;
};

}  // namespace lanesplit
