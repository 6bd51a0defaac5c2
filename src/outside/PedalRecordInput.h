#pragma once

#include "bike/controlHub.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// Lets the rider input record drive a pedal-bike scene through the engine's input, where the pedal
// bike and the keyboard shortcuts read it: every frame the record's Vertical (pedal above 0, brake
// below 0) and Horizontal (steer) feed the axes of those names, restartBike holds the key F (stand
// a crashed bike up) and fullRestartBike the key R (restart the scene). A flag already set when the
// component starts counts as held, so a scene reloaded by R is not reloaded again by the same flag.
class PedalRecordInput : public ComponentOf<PedalRecordInput> {
public:
    // The record to read; when the scene leaves it empty, the one on "gameScenario".
    Ref<controlHub> record;

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    bool recoverHeld_ = false;
    bool restartHeld_ = false;
};

}  // namespace lanesplit
