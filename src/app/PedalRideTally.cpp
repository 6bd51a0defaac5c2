/*
 * Adds the counts of bikes in the loaded scene to the totals stored from earlier ones: with 2
 * stored and 1 live, the answer is 3.
 */
#include "app/PedalRideTally.h"

#include "platform/engine/Engine.h"
#include "platform/outside/PedalBikeCrash.h"

namespace lanesplit {

namespace {

template <class Count>
long long sum(Engine& engine, Count count) {
    long long total = 0;
    for (const auto& object : engine.scene().objects()) {
        for (const PedalBikeCrash* crash : object->getComponents<PedalBikeCrash>()) total += count(*crash);
    }
    return total;
}

}  // namespace

long long PedalRideTally::crashes() const {
    return crashes_ + sum(engine(), [](const PedalBikeCrash& c) { return c.crashes; });
}

long long PedalRideTally::recoveries() const {
    return recoveries_ + sum(engine(), [](const PedalBikeCrash& c) { return c.recoveries; });
}

void PedalRideTally::sceneUnloading() {
    // Must run while the old scene's objects still exist; adding, not assigning, keeps the earlier
    // scenes' counts.
    crashes_ += sum(engine(), [](const PedalBikeCrash& c) { return c.crashes; });
    recoveries_ += sum(engine(), [](const PedalBikeCrash& c) { return c.recoveries; });
}

}  // namespace lanesplit
