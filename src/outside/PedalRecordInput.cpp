/*
 * Copies the rider input record into the engine's input: the axes are written every frame, while
 * the two restart flags become key presses and releases only when they change. start() seeds the
 * remembered flags that update() compares against.
 */
#include "outside/PedalRecordInput.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace lanesplit {

namespace {

// Presses or releases the key as the flag changes.
void follow(Input& input, KeyCode key, bool flag, bool& held) {
    // A flag that stays true for ten frames gives one press, then one release when it drops.
    if (flag == held) return;
    held = flag;
    if (flag) input.pressKey(key);
    else input.releaseKey(key);
}

}  // namespace

void PedalRecordInput::start() {
    if (!record) record = findRiderInputRecord(scene());
    if (const controlHub* hub = record.get()) {
        recoverHeld_ = hub->restartBike;
        restartHeld_ = hub->fullRestartBike;
    }
}

void PedalRecordInput::update() {
    const controlHub* hub = record.get();
    if (!hub) return;
    Input& input = engine().service<Input>();
    input.setAxis("Vertical", hub->Vertical);
    input.setAxis("Horizontal", hub->Horizontal);
    follow(input, KeyCode::F, hub->restartBike, recoverHeld_);
    follow(input, KeyCode::R, hub->fullRestartBike, restartHeld_);
}

void PedalRecordInput::visitFields(FieldVisitor& v) { v.field("record", record); }

}  // namespace lanesplit
