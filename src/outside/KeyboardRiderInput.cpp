/*
 * Polls the keyboard and axes every frame and overwrites the rider record, so held controls drop
 * back on release. The stability aid and reverse request change only on a key press. Without a
 * record, update does nothing.
 */
#include "outside/KeyboardRiderInput.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"

namespace lanesplit {

namespace {

float keyPair(const Input& input, KeyCode negative, KeyCode positive) {
    // Holding both keys cancels to 0.
    return (input.getKey(positive) ? 1.0f : 0.0f) - (input.getKey(negative) ? 1.0f : 0.0f);
}

}  // namespace

void KeyboardRiderInput::start() {
    if (!record) record = findRiderInputRecord(scene());
}

void KeyboardRiderInput::update() {
    controlHub* hub = record.get();
    if (!hub) return;
    const Input& input = engine().service<Input>();

    const float vertical = input.getAxis("Vertical");
    // Alpha2 bypasses the throttle limit; otherwise an axis of 0.8 with throttle 0.5 gives 0.4,
    // while negative braking values pass unscaled.
    if (input.getKey(KeyCode::Alpha2)) hub->Vertical = 1.0f;
    else if (vertical > 0.0f) hub->Vertical = vertical * Mathf::clamp01(throttle);
    else hub->Vertical = vertical;
    hub->Horizontal = input.getAxis("Horizontal");
    hub->VerticalMassShift = keyPair(input, KeyCode::V, KeyCode::F);
    hub->HorizontalMassShift = keyPair(input, KeyCode::Q, KeyCode::E);
    hub->rearBrakeOn = input.getKey(KeyCode::X);
    hub->restartBike = input.getKey(KeyCode::R);
    hub->fullRestartBike = hub->restartBike && input.getKey(KeyCode::RightShift);
    if (input.getKeyDown(KeyCode::Z)) hub->ESPMode = !hub->ESPMode;
    // Never reset here, because the bike clears the request.
    if (input.getKeyDown(KeyCode::C)) hub->reverse = true;
}

void KeyboardRiderInput::visitFields(FieldVisitor& v) {
    v.field("record", record);
    v.field("throttle", throttle);
}

}  // namespace lanesplit
