#pragma once

#include <ostream>
#include <string>

#include "platform/engine/Service.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class ESSpawnManager;

// Writes a CSV row for every active traffic car of a spawn manager's pool after every physics
// step (once the world has stepped and its events are delivered), so a ride's traffic can be
// plotted: time, pool index, position, speed, target node and whether the car is braking.
class TrafficRecorder : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Observer;
    explicit TrafficRecorder(Engine& engine) : Service(engine) {}

    static const char* header();

    // The pool to watch and the stream that gets the header at once and the rows.
    void watch(ESSpawnManager& manager, std::ostream& out);

    void physicsEvents() override;

private:
    Ref<ESSpawnManager> manager_;
    std::ostream* out_ = nullptr;
    std::string row_;  // one car's row, its storage kept from step to step
};

}  // namespace lanesplit
