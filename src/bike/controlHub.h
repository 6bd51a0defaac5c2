#pragma once

#include "platform/scene/Component.h"

namespace lanesplit {

class Scene;

// The rider input record, carried by the object "gameScenario". Input components write it during
// frames; BikeController reads it once per physics step and writes back only `reverse`. It has no
// behaviour of its own. Its fields are described once, by visitFields: every float field is an axis
// from kAxisMin to kAxisMax, every bool field an on/off control.
class controlHub : public ComponentOf<controlHub> {
public:
    // Name of the scene object that carries the record.
    static constexpr const char* kObjectName = "gameScenario";
    // Range of every axis field (no unit: a share of full travel).
    static constexpr float kAxisMin = -1.0f;
    static constexpr float kAxisMax = 1.0f;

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

// The rider input record of a scene: the controlHub on its object "gameScenario", or null when
// there is no such object or it carries none. Every input component finds the record this way.
controlHub* findRiderInputRecord(const Scene& scene);

}  // namespace lanesplit
