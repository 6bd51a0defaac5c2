/*
 * Samples the bike after a physics step and compares it with the previous sample to build up
 * distance, maxima and counts of crashes and restarts. Until watch has named a bike, steps are
 * ignored.
 */
#include "app/RideRecorder.h"

#include <algorithm>

#include "app/TelemetryColumns.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void RideRecorder::watch(BikeController& bike, controlHub* record, std::ostream* telemetry) {
    bike_ = &bike;
    record_ = record;
    telemetry_ = telemetry;
    // The next step then only stores its position, so no distance is measured from an older one;
    // the totals carry on.
    sampled_ = false;
    if (telemetry_) *telemetry_ << TelemetryColumns::header() << "\n";
}

void RideRecorder::physicsEvents() {
    BikeController* bike = bike_.get();
    if (!bike) return;
    const Vector3 position = bike->transform().position();
    const bool restarting = record_ && record_->restartBike;
    if (sampled_ && !restarting) distance_ += Vector3::distance(lastPosition_, position);
    lastPosition_ = position;
    sampled_ = true;
    topSpeed_ = std::max(topSpeed_, bike->bikeSpeed);
    topGear_ = std::max(topGear_, bike->CurrentGear + 1);
    // Counting the change, not the state, makes a crash lasting 50 steps count once.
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
