#include "app/TrafficRecorder.h"

#include <charconv>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "traffic/ESSpawnManager.h"
#include "traffic/ESVehicleAI.h"

namespace lanesplit {

namespace {

// Shortest text that reads back as the same float, so equal runs give equal files.
void put(std::string& row, float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    row.append(buffer, result.ptr);
    row += ',';
}

// A node as "<chain root>/<node>": node names repeat from chain to chain.
void putNode(std::string& row, const Transform* node) {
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
    std::string row;
    const std::string time = [&] {
        char buffer[32];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, engine().time().time(), std::chars_format::fixed, 4);
        return std::string(buffer, result.ptr);
    }();
    for (std::size_t i = 0; i < manager->SpawnedVeh.size(); ++i) {
        const GameObject* car = manager->SpawnedVeh[i].get();
        if (!car || !car->activeSelf()) continue;
        const ESVehicleAI* driver = car->getComponent<ESVehicleAI>();
        if (!driver) continue;
        const Vector3 at = car->transform().position();
        row.clear();
        row += time;
        row += ',';
        row += std::to_string(i);
        row += ',';
        put(row, at.x);
        put(row, at.y);
        put(row, at.z);
        put(row, driver->currentspeed);
        putNode(row, driver->TargetNode.get());
        const bool braking =
            driver->TriggerObjectBraking || driver->Trafficlightbraking || driver->AngleBraking || driver->Stop;
        row += braking ? '1' : '0';
        row += '\n';
        *out_ << row;
    }
}

}  // namespace lanesplit
