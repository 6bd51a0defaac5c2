#pragma once

#include "platform/scene/Component.h"

namespace lanesplit {

// The outside pedal bike's rider input: every frame it reads the engine's axes, "Vertical" into
// vInput (above 0 pedalling forward, below 0 braking) and "Horizontal" into hInput (steering, right
// above 0). A host, a script or the keyboard feeds those axes.
class PedalBikeInput : public ComponentOf<PedalBikeInput> {
public:
    float vInput = 0.0f;  // -1..1: pedal above 0, brake below 0
    float hInput = 0.0f;  // -1..1: steer right above 0, left below 0

    void update() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
