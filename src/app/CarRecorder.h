#pragma once

#include <ostream>
#include <span>
#include <string>

#include "platform/engine/Service.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class TrafficCarDrive;

// Writes the telemetry of a car on the outside car drive: after every physics step (once the
// world has stepped and its events are delivered) one CSV row of the columns below.
class CarRecorder : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Observer;
    explicit CarRecorder(Engine& engine) : Service(engine) {}

    // One telemetry column: its name, what it means, and how its value is read.
    struct Column {
        const char* name;
        const char* meaning;
        void (*write)(std::string& row, const TrafficCarDrive& car, double time);
    };
    static std::span<const Column> columns();
    // One line per column, "  name  meaning", for the help text.
    static std::string describe();

    // The car to watch and the telemetry stream, which gets its header at once.
    void watch(TrafficCarDrive& car, std::ostream& telemetry);

    void physicsEvents() override;

private:
    Ref<TrafficCarDrive> car_;
    std::ostream* telemetry_ = nullptr;
    std::string row_;  // reused for every row
};

}  // namespace lanesplit
