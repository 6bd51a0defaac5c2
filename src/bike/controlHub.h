#pragma once

#include "platform/scene/Component.h"

namespace lanesplit {

// The rider input record, carried by the object "gameScenario". Input components write it during
// frames; BikeController reads it once per physics step and writes back only `reverse`. It has no
// behaviour of its own.
class controlHub : public ComponentOf<controlHub> {
public:
    float Vertical = 0.0f;             // -1..1: throttle above 0, front brake below 0
    float Horizontal = 0.0f;           // -1..1: steering, sign of the steer angle
    float VerticalMassShift = 0.0f;    // -1..1: rider's weight forward (+) or back (-)
    float HorizontalMassShift = 0.0f;  // -1..1: rider's weight right (+) or left (-)
    bool ESPMode = false;              // stability aid, toggled by the input side
    bool rearBrakeOn = false;          // true while the rear brake is held
    bool restartBike = false;          // true while the restart control is held
    bool fullRestartBike = false;      // with restartBike: back to the start pose first
    bool reverse = false;              // request to toggle reverse; the bike clears it

    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
