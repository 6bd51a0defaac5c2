#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Transform;

// The outside traffic light of a junction lane. A traffic driver leaving the light's zone writes
// itself into LastVeh; the light lets go of that car (LastVeh none, addtoarray false) once it is
// farther than releaseDistance from the light, or gone. The light cycle (simulate, slowdowntime)
// is data for the junction controller; this light does not cycle yet.
class TrafficLightSignal : public ComponentOf<TrafficLightSignal> {
public:
    bool simulate = false;         // the light cycle runs while true
    float slowdowntime = 0.0f;     // length of the light's phase, seconds
    Ref<Transform> LastVeh;        // the last car that left the light's zone
    bool addtoarray = false;       // the light is listed by its junction controller
    float releaseDistance = 0.0f;  // LastVeh is let go beyond this distance from the light, metres

    void update() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
