#pragma once

#include "platform/outside/RiderCameraRig.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneEvent.h"

namespace lanesplit {

class Engine;

// The outside race director of a riding scene: a singleton that knows the player's vehicle, the
// race's bike camera rig and the scene's traffic object. At its start it switches the traffic on
// and sets the traffic's vehicle limit. The race ends when the player's vehicle crosses the finish
// line (or EndRace is called): the director then sets the bool field "endRace" of the components
// on its input object and raises OnRaceEnd.
class RaceDirector : public ComponentOf<RaceDirector> {
public:
    // The player's vehicle object.
    Ref<GameObject> player;
    // The camera rig of the player's bike.
    Ref<RiderCameraRig> bikeCameraRig;
    // The object that carries the traffic's spawn manager; none: a race without traffic.
    Ref<GameObject> TrafficManager;
    // Most traffic cars allowed at once, written into the spawn manager's MaxAllowedVehicles.
    int maxVehicles = 0;
    // Raised when the race starts, after the traffic is on. The game's reactions live above the
    // engine layer, so the scene attaches them here (the race-start interstitial among them).
    SceneEvent OnRaceStart;
    // The object whose components get "endRace" = true when the race ends (the touch controls').
    Ref<GameObject> inputObject;
    // The finish: the race ends once the player is on the side its forward axis points to; none:
    // a race without a finish line.
    Ref<Transform> finishLine;
    // True once the race has ended; nothing clears it.
    bool raceEnded = false;
    // Raised once, when the race ends, after "endRace" is set.
    SceneEvent OnRaceEnd;

    // The scene's race director, or none.
    static RaceDirector* instance(Engine& engine);

    void awake() override;
    // Activates TrafficManager, then sets the int field "MaxAllowedVehicles" of its components to
    // maxVehicles (the director knows the traffic only by that field's name); then raises
    // OnRaceStart.
    void start() override;
    // Ends the race once: sets "endRace" on the input object's components and raises OnRaceEnd.
    void EndRace();
    // Watches the player against the finish line.
    void update() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
