/*
 * Samples the watched bike after each physics step and turns its state into running totals.
 * Distance sums the straight lines between successive positions, while crashes and restarts are
 * counted by comparing a flag with its value one step before. watch() must come first: until a
 * bike is set, a step changes nothing.
 */
#include "app/RideRecorder.h"

#include <algorithm>

#include "app/TelemetryColumns.h"
#include "platform/engine/Engine.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void RideRecorder::watch(BikeController& bike, controlHub* record, std::ostream* telemetry) {
    bike_ = &bike;
    record_ = record;
    telemetry_ = telemetry;
    sampled_ = false;
    if (telemetry_) *telemetry_ << TelemetryColumns::header() << "\n";
}

void RideRecorder::physicsEvents() {
    BikeController* bike = bike_.get();
    if (!bike) return;
    const Vector3 position = bike->transform().position();
    const bool restarting = record_ && record_->restartBike;
    // The first sample has no previous position, and a restart moves the bike without riding it;
    // neither adds distance.
    if (sampled_ && !restarting) distance_ += Vector3::distance(lastPosition_, position);
    lastPosition_ = position;
    sampled_ = true;
    // Speed counts only while the bike rides on a wheel: a jump's or a fall's is no top speed.
    const WheelCollider* front = bike->coll_frontWheel.get();
    const WheelCollider* rear = bike->coll_rearWheel.get();
    if (!bike->crashed && ((front && front->isGrounded) || (rear && rear->isGrounded))) {
        topSpeed_ = std::max(topSpeed_, bike->bikeSpeed);
    }
    topGear_ = std::max(topGear_, bike->CurrentGear + 1);
    // Counts the change, not the state: a crash lasting 200 steps adds one.
    if (bike->crashed && !wasCrashed_) ++crashes_;
    wasCrashed_ = bike->crashed;
    if (restarting && !wasRestarting_) ++restarts_;
    wasRestarting_ = restarting;
    if (telemetry_) writeRow(*bike);
}

void RideRecorder::writeRow(BikeController& bike) {
    TelemetryColumns::writeRow(row_, bike, engine().time().time());
    *telemetry_ << row_;
}

}  // namespace lanesplit
