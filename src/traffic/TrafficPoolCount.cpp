/*
 * Keeps a list of spawn managers and has each one recount its active cars at several points of the
 * frame.
 */
#include "traffic/TrafficPoolCount.h"

#include "traffic/ESSpawnManager.h"

namespace lanesplit {

void TrafficPoolCount::watch(ESSpawnManager& manager) { managers_.emplace_back(&manager); }

void TrafficPoolCount::physicsEvents() { recount(); }
void TrafficPoolCount::beforeGui() { recount(); }
void TrafficPoolCount::frameEnd() { recount(); }
void TrafficPoolCount::sceneUnloading() { managers_.clear(); }

void TrafficPoolCount::recount() {
    for (const Ref<ESSpawnManager>& manager : managers_) {
        // A reference that has become empty is skipped and stays listed until the scene unloads.
        if (ESSpawnManager* live = manager.get()) live->RecountActive();
    }
}

}  // namespace lanesplit
