#pragma once

#include <ostream>
#include <string>

#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "platform/engine/Service.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

// Watches the bike of a ride after every physics step (once the physics world has stepped and
// its events are delivered): writes a telemetry row and keeps the figures of the summary.
class RideRecorder : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Observer;
    explicit RideRecorder(Engine& engine) : Service(engine) {}

    // The bike to watch and the record that drives it (may be null); the telemetry stream (may be
    // null) gets the header of TelemetryColumns at once and a row per step.
    void watch(BikeController& bike, controlHub* record, std::ostream* telemetry);

    double distance() const { return distance_; }  // m travelled, restarts left out
    float topSpeed() const { return topSpeed_; }   // km/h, the highest bikeSpeed
    int topGear() const { return topGear_; }       // highest CurrentGear + 1
    int crashes() const { return crashes_; }       // times crashed went from false to true
    int restarts() const { return restarts_; }     // times restartBike went from false to true

    void physicsEvents() override;

private:
    void writeRow(BikeController& bike);

    Ref<BikeController> bike_;
    Ref<controlHub> record_;
    std::ostream* telemetry_ = nullptr;
    std::string row_;  // reused for every row
    bool sampled_ = false;
    Vector3 lastPosition_;
    bool wasCrashed_ = false;
    bool wasRestarting_ = false;
    double distance_ = 0.0;
    float topSpeed_ = 0.0f;
    int topGear_ = 0;
    int crashes_ = 0;
    int restarts_ = 0;
};

}  // namespace lanesplit
