#include "app/RideSummaryExtras.h"

#include "platform/engine/Engine.h"
#include "shell/Move.h"

namespace lanesplit {

namespace {

// The endless road: tiles laid so far and the world z of its frontier.
void addRoad(Engine& engine, RideSummary& summary) {
    const Move* road = engine.scene().findObjectOfType<Move>();
    if (!road) return;
    summary.add("road_tiles_placed", road->tilesPlaced());
    summary.add("road_frontier_z", static_cast<double>(road->zPos), 1);
}

}  // namespace

// One entry per scene feature that reports on a ride, e.g. a function that finds its component
// with engine.scene().findObjectOfType<...>() and adds its keys.
const std::vector<RideSummaryProvider>& rideSummaryExtras() {
    static const std::vector<RideSummaryProvider> providers = {addRoad};
    return providers;
}

}  // namespace lanesplit
