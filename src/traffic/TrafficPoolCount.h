#pragma once

#include <vector>

#include "platform/engine/Service.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class ESSpawnManager;

// Recounts the active cars of every spawn manager's pool at the points of the frame where a car
// may have left play: after each physics step (the driver's far removal), after the frame's
// handlers (the end-of-chain removal, or another component switching a car off) and after the
// deferred destroys. Whoever reads a spawn manager's active count between handlers reads the
// number of its cars in traffic.
class TrafficPoolCount : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Simulation;
    explicit TrafficPoolCount(Engine& engine) : Service(engine) {}

    void watch(ESSpawnManager& manager);

    void physicsEvents() override;
    void beforeGui() override;
    void frameEnd() override;
    void sceneUnloading() override;

private:
    void recount();
    std::vector<Ref<ESSpawnManager>> managers_;
};

}  // namespace lanesplit
