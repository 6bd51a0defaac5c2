/*
 * Copies two input axes into fields once a frame; the bike's body reads and clamps them in its
 * physics steps.
 */
#include "platform/outside/PedalBikeInput.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace lanesplit {

void PedalBikeInput::update() {
    const Input& input = engine().service<Input>();
    vInput = input.getAxis("Vertical");
    hInput = input.getAxis("Horizontal");
}

void PedalBikeInput::visitFields(FieldVisitor& v) {
    v.field("vInput", vInput);
    v.field("hInput", hInput);
}

}  // namespace lanesplit
