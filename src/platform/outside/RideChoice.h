#pragma once

#include <string>

#include "platform/engine/Service.h"
#include "platform/math/Color.h"

namespace lanesplit {

// The player's choice from the race menu, kept across the scene load it starts: the place (a
// scene name), the vehicle (its object's name in that scene) and, when the player chose one, the
// paint. The host that starts the ride applies it to the scene once it has loaded and
// keeps it for reloads of that place (a restart rides the same choice) until another scene loads.
class RideChoice : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Simulation;
    explicit RideChoice(Engine& engine) : Service(engine) {}

    std::string scene;     // the place chosen
    std::string vehicle;   // the vehicle chosen, as the scene names its object
    bool painted = false;  // a paint was chosen
    Color32 paint;         // the paint, when painted
    bool pending = false;  // chosen, for the place's loads to come

    // Scene loads since the service came to be: a host tells a reload from the scene it had.
    long long loads() const { return loads_; }
    void sceneUnloading() override { ++loads_; }

private:
    long long loads_ = 0;
};

}  // namespace lanesplit
