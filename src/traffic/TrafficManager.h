#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class TrafficLightSignal;

// Groups the traffic lights of one junction. Every frame it hands the junction's state to each
// light (its cycle runs, with phase length S_time, while play is on) and lists the lights that
// still have a departing car near them; a signal cycler waits on that list before it gives the
// next junction its turn.
class TrafficManager : public ComponentOf<TrafficManager> {
public:
    std::vector<Ref<TrafficLightSignal>> trafficlights;  // the junction's lights, set in the scene
    bool Stop = false;                                   // no step reads it
    bool play = false;                                   // the junction's lights cycle; set from outside
    float S_time = 0.0f;                                 // phase length handed to every light while playing, s
    std::vector<Ref<TrafficLightSignal>> Lastveh;        // lights that still have a departing car near them

    void awake() override;
    // The junction update.
    void update() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
