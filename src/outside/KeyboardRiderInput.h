#pragma once

#include "bike/controlHub.h"
#include "platform/scene/Component.h"

namespace lanesplit {

// Writes the rider input record from the keyboard every frame, with the keys the bike's help
// overlay announces: W/S throttle and front brake (and the "Vertical" axis), 2 boost, A/D steering
// (and the "Horizontal" axis), X rear brake, Q/E weight left/right, F/V weight forward/back,
// R restart, RightShift+R full restart, Z toggles the stability aid, C requests reverse.
class KeyboardRiderInput : public ComponentOf<KeyboardRiderInput> {
public:
    // The record to write; when the scene leaves it empty, the one on "gameScenario".
    Ref<controlHub> record;
    // Throttle of a held W (or a full "Vertical" axis), 0..1; kept at or below 0.9 so that only the
    // boost key reaches the boost drive above 0.9.
    float throttle = 0.9f;

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
