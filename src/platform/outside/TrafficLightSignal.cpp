#include "platform/outside/TrafficLightSignal.h"

#include "platform/scene/Transform.h"

namespace lanesplit {

void TrafficLightSignal::update() {
    // A departed car that is gone (destroyed) is let go as well.
    if (!LastVeh) {
        addtoarray = false;
        return;
    }
    const float away = (LastVeh->position() - transform().position()).sqrMagnitude();
    if (away > releaseDistance * releaseDistance) {
        LastVeh = nullptr;
        addtoarray = false;
    }
}

void TrafficLightSignal::visitFields(FieldVisitor& v) {
    v.field("simulate", simulate);
    v.field("slowdowntime", slowdowntime);
    v.field("LastVeh", LastVeh);
    v.field("addtoarray", addtoarray);
    v.field("releaseDistance", releaseDistance);
}

}  // namespace lanesplit
