#include "platform/outside/RaceDirector.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/scene/FieldText.h"

namespace lanesplit {

RaceDirector* RaceDirector::instance(Engine& engine) { return engine.singleton<RaceDirector>(); }

void RaceDirector::awake() { engine().registerSingleton(*this); }

void RaceDirector::start() {
    if (GameObject* traffic = TrafficManager.get()) {
        traffic->setActive(true);
        const std::string limit = std::to_string(maxVehicles);
        for (const auto& component : traffic->components()) {
            if (component && fieldKind(*component, "MaxAllowedVehicles") == "int") {
                setField(*component, "MaxAllowedVehicles", limit);
            }
        }
    }
    OnRaceStart.invoke();
}

void RaceDirector::visitFields(FieldVisitor& v) {
    v.field("player", player);
    v.field("bikeCameraRig", bikeCameraRig);
    v.field("TrafficManager", TrafficManager);
    v.field("maxVehicles", maxVehicles);
}

}  // namespace lanesplit
