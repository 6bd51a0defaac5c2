#pragma once

#include "platform/outside/RiderCameraRig.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneEvent.h"

namespace lanesplit {

class Engine;

// The outside race director of a riding scene: a singleton that knows the player's vehicle, the
// race's bike camera rig and the scene's traffic object. At its start it switches the traffic on
// and sets the traffic's vehicle limit.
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

    // The scene's race director, or none.
    static RaceDirector* instance(Engine& engine);

    void awake() override;
    // Activates TrafficManager, then sets the int field "MaxAllowedVehicles" of its components to
    // maxVehicles (the director knows the traffic only by that field's name); then raises
    // OnRaceStart.
    void start() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
