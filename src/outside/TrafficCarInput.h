#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class controlHub;
class TrafficCarDrive;

// Drives an outside car drive from the rider input record, so whatever fills the record (the
// keyboard, a script, a replay) drives the car: every physics step, before the drive's, Vertical
// becomes the pedal (throttle above 0, brake and reverse below), Horizontal the steering and
// rearBrakeOn the handbrake.
class TrafficCarInput : public ComponentOf<TrafficCarInput> {
public:
    Ref<controlHub> record;      // when the scene leaves it empty, the one on "gameScenario"
    Ref<TrafficCarDrive> drive;  // when the scene leaves it empty, the one on this object

    void start() override;
    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
