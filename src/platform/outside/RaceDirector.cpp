/*
 * Runs a race from start to end. start() switches the traffic on and raises OnRaceStart; update()
 * then watches the player until EndRace() latches raceEnded, flags the input object and raises
 * OnRaceEnd. Fields of the traffic and the controls are reached by name and kind, so their types
 * aren't needed here.
 */
#include "platform/outside/RaceDirector.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/scene/FieldText.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

RaceDirector* RaceDirector::instance(Engine& engine) { return engine.singleton<RaceDirector>(); }

void RaceDirector::awake() { engine().registerSingleton(*this); }

void RaceDirector::start() {
    if (GameObject* traffic = TrafficManager.get()) {
        traffic->setActive(true);
        const std::string limit = std::to_string(maxVehicles);
        for (const auto& component : traffic->components()) {
            // Components without an int field of this name are passed over; setField() is given
            // the value as text.
            if (component && fieldKind(*component, "MaxAllowedVehicles") == "int") {
                setField(*component, "MaxAllowedVehicles", limit);
            }
        }
    }
    OnRaceStart.invoke();
}

void RaceDirector::EndRace() {
    if (raceEnded) return;
    // Set before the event, so a listener that calls EndRace() again returns at once.
    raceEnded = true;
    // The director knows the touch controls only by the flag's name, as it knows the traffic.
    if (GameObject* controls = inputObject.get()) {
        for (const auto& component : controls->components()) {
            if (component && fieldKind(*component, "endRace") == "bool") setField(*component, "endRace", "true");
        }
    }
    OnRaceEnd.invoke();
}

void RaceDirector::update() {
    if (raceEnded) return;
    const GameObject* vehicle = player.get();
    const Transform* finish = finishLine.get();
    if (!vehicle || !finish) return;
    const Vector3 past = vehicle->transform().position() - finish->position();
    // Only the distance along the finish's forward axis counts: one unit before the line gives -1,
    // on it 0, which ends the race however far to the side the player is.
    if (Vector3::dot(past, finish->forward()) >= 0.0f) EndRace();
}

void RaceDirector::visitFields(FieldVisitor& v) {
    v.field("player", player);
    v.field("bikeCameraRig", bikeCameraRig);
    v.field("TrafficManager", TrafficManager);
    v.field("maxVehicles", maxVehicles);
    v.field("inputObject", inputObject);
    v.field("finishLine", finishLine);
    v.field("raceEnded", raceEnded);
}

}  // namespace lanesplit
