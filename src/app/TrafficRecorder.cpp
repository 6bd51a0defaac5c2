/*
 * Logs the traffic pool as CSV, one row per active car after each physics step. watch stores the
 * pool and the stream and writes the header; until it has been called, physicsEvents does nothing.
 * The stream is held by plain pointer, so it must outlive the recording.
 */
#include "app/TrafficRecorder.h"

#include <string>

#include "app/CsvNumbers.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "traffic/ESSpawnManager.h"
#include "traffic/ESVehicleAI.h"

namespace lanesplit {

namespace {

// A node as "<chain root>/<node>": node names repeat from chain to chain.
void putNode(std::string& row, const Transform* node) {
    // A missing node leaves the field empty, but its comma is still written, so the columns after
    // it stay in place.
    if (node) {
        if (const Transform* chain = node->parent()) {
            row += chain->gameObject().name();
            row += '/';
        }
        row += node->gameObject().name();
    }
    row += ',';
}

}  // namespace

const char* TrafficRecorder::header() { return "time,car,x,y,z,speed,target_node,braking"; }

void TrafficRecorder::watch(ESSpawnManager& manager, std::ostream& out) {
    manager_ = &manager;
    out_ = &out;
    *out_ << header() << "\n";
}

void TrafficRecorder::physicsEvents() {
    const ESSpawnManager* manager = manager_.get();
    if (!manager || !out_) return;
    for (std::size_t i = 0; i < manager->SpawnedVeh.size(); ++i) {
        const GameObject* car = manager->SpawnedVeh[i].get();
        // Skipped cars still use up their index, so a number in the car column means the same pool
        // slot in every step.
        if (!car || !car->activeSelf()) continue;
        const ESVehicleAI* driver = car->getComponent<ESVehicleAI>();
        if (!driver) continue;
        const Vector3 at = car->transform().position();
        std::string& row = row_;
        row.clear();
        csv::putFixed4(row, engine().time().time());
        row += ',';
        csv::put(row, i);
        for (const float value : {at.x, at.y, at.z, driver->currentspeed}) {
            row += ',';
            csv::put(row, value);
        }
        row += ',';
        putNode(row, driver->TargetNode.get());
        // Any one of the four reasons to slow down is enough for a 1.
        const bool braking =
            driver->TriggerObjectBraking || driver->Trafficlightbraking || driver->AngleBraking || driver->Stop;
        row += braking ? '1' : '0';
        row += '\n';
        *out_ << row;
    }
}

}  // namespace lanesplit
