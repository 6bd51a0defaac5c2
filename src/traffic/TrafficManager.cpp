#include "traffic/TrafficManager.h"

#include <algorithm>

#include "platform/outside/TrafficLightSignal.h"

namespace lanesplit {

void TrafficManager::awake() {
    Lastveh.clear();
    // A light is listed at most once, so the list never needs more room than this.
    Lastveh.reserve(trafficlights.size());
}

void TrafficManager::update() {
    for (const Ref<TrafficLightSignal>& ref : trafficlights) {
        TrafficLightSignal* light = ref.get();
        if (!light) continue;
        if (light->LastVeh && !light->addtoarray) {
            Lastveh.push_back(ref);
            light->addtoarray = true;
        }
        if (play) {
            light->simulate = true;
            light->slowdowntime = S_time;
        } else {
            light->simulate = false;
        }
    }
    // A light that was destroyed has no departing car to wait for either.
    std::erase_if(Lastveh, [](const Ref<TrafficLightSignal>& light) { return !light || !light->LastVeh; });
}

void TrafficManager::visitFields(FieldVisitor& v) {
    v.field("trafficlights", trafficlights);
    v.field("Stop", Stop);
    v.field("play", play);
    v.field("S_time", S_time);
    v.field("Lastveh", Lastveh);
}

}  // namespace lanesplit
