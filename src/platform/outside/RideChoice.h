#pragma once

#include <string>

#include "platform/engine/Service.h"
#include "platform/math/Color.h"

namespace lanesplit {

// The player's choice from the race menu, kept across the scene load it starts: the place (a
// scene name), the vehicle (its object's name in that scene) and, when the player chose one, the
// paint. The host that starts the ride applies it to the scene once it has loaded and then takes
// it (pending becomes false), so a later restart of the same scene rides it as built.
class RideChoice : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Simulation;
    explicit RideChoice(Engine& engine) : Service(engine) {}

    std::string scene;     // the place chosen
    std::string vehicle;   // the vehicle chosen, as the scene names its object
    bool painted = false;  // a paint was chosen
    Color32 paint;         // the paint, when painted
    bool pending = false;  // chosen and not yet applied
};

}  // namespace lanesplit
