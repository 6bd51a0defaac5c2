/*
 * Latches go at the first press of space and from then on rewrites both wheels' torque at each
 * update, so a changed enginePower reaches the wheels at the next one.
 */
#include "traffic/carScript.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/WheelCollider.h"

namespace lanesplit {

void carScript::update() {
    if (engine().service<Input>().getKeyDown(KeyCode::Space)) go = true;
    if (!go) return;
    const float torque = static_cast<float>(enginePower);
    wheelRR->motorTorque = torque;
    wheelRL->motorTorque = torque;
}

void carScript::visitFields(FieldVisitor& v) {
    v.required("wheelRR", wheelRR);
    v.required("wheelRL", wheelRL);
    v.field("enginePower", enginePower);
    v.field("go", go);
}

}  // namespace lanesplit
