/*
 * Turns one set of control values into the rig's commands at each physics step. The values come
 * from the record or, without one, from the input axes. The rig and the touch controls are looked
 * up anew every step: no rig means no commands, no touch bridge means no yielding.
 */
#include "outside/RiderHubDriveInput.h"

#include <algorithm>

#include "bike/controlHub.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/outside/RiderCameraRig.h"
#include "platform/outside/TouchButton.h"
#include "platform/scene/FieldVisitor.h"
#include "shell/TouchInputBridge.h"

namespace lanesplit {

void RiderHubDriveInput::start() {
    if (!record) record = findRiderInputRecord(scene());
}

bool RiderHubDriveInput::touchInUse() const {
    const TouchInputBridge* bridge = touch.get();
    if (!bridge) return false;
    for (const Ref<TouchButton>* button :
         {&bridge->Gas, &bridge->Brake, &bridge->Right, &bridge->Left, &bridge->HandBrake, &bridge->Nitro}) {
        const TouchButton* b = button->get();
        if (b && (b->held || b->input > 0.0f)) return true;
    }
    return false;
}

void RiderHubDriveInput::fixedUpdate() {
    RiderCameraRig* commands = rig.get();
    // Returning here leaves restartHeld_ as it was: a restartBike held since before the touch does
    // not fire again afterwards, while one first pressed during it and still held fires at the
    // next step that gets through.
    if (!commands || touchInUse()) return;
    float vertical = 0.0f;
    float horizontal = 0.0f;
    bool rearBrake = false;
    if (const controlHub* hub = record.get()) {
        vertical = hub->Vertical;
        horizontal = hub->Horizontal;
        rearBrake = hub->rearBrakeOn;
        // The restart control, once per press, puts the bike back at the last passed node.
        if (hub->restartBike && !restartHeld_) commands->RestBike();
        restartHeld_ = hub->restartBike;
    } else {
        const Input& input = engine().service<Input>();
        vertical = input.getAxis("Vertical");
        horizontal = input.getAxis("Horizontal");
    }
    // One signed value feeds two commands: -0.4 sends throttle 0 and brake 0.4. Both are sent
    // every time, so the side not in use is set to 0.
    vertical = std::clamp(vertical, -1.0f, 1.0f);
    commands->BikeAccelForward(std::max(vertical, 0.0f));
    commands->BikeAccelBack(std::max(-vertical, 0.0f));
    commands->BikeSteer(std::clamp(horizontal, -1.0f, 1.0f));
    commands->BikeHandBrake(rearBrake);
}

void RiderHubDriveInput::visitFields(FieldVisitor& v) {
    v.field("record", record);
    v.field("rig", rig);
    v.field("touch", touch);
}

}  // namespace lanesplit
