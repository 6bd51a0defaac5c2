#include "app/RideRecorder.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

// Shortest text that reads back as the same float, so equal runs give equal files.
void put(std::string& row, float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    row.append(buffer, result.ptr);
    row += ',';
}

void put(std::string& row, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    row.append(buffer, result.ptr);
    row += ',';
}

void put(std::string& row, int value) {
    row += std::to_string(value);
    row += ',';
}

}  // namespace

const char* RideRecorder::telemetryHeader() {
    return "time,x,y,z,speed_kmh,rpm,gear,crashed,pitch,yaw,roll,steer_deg,front_brake,rear_motor,rear_brake,"
           "rear_side_stiffness,front_side_stiffness,front_in_air,com_x,com_y,com_z";
}

void RideRecorder::watch(BikeController& bike, controlHub* record, std::ostream* telemetry) {
    bike_ = &bike;
    record_ = record;
    telemetry_ = telemetry;
    sampled_ = false;
    if (telemetry_) *telemetry_ << telemetryHeader() << "\n";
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
    if (bike->crashed && !wasCrashed_) ++crashes_;
    wasCrashed_ = bike->crashed;
    if (restarting && !wasRestarting_) ++restarts_;
    wasRestarting_ = restarting;
    if (telemetry_) writeRow(*bike);
}

void RideRecorder::writeRow(BikeController& bike) {
    const Vector3 position = bike.transform().position();
    const Vector3 angles = bike.transform().localEulerAngles();
    const WheelCollider* front = bike.coll_frontWheel.get();
    const WheelCollider* rear = bike.coll_rearWheel.get();
    const Vector3 marker = bike.CoM ? bike.CoM->localPosition() : Vector3::zero();
    std::string row;
    row.reserve(256);
    put(row, engine().time().time());
    put(row, position.x);
    put(row, position.y);
    put(row, position.z);
    put(row, bike.bikeSpeed);
    put(row, bike.EngineRPM);
    put(row, bike.CurrentGear + 1);
    put(row, bike.crashed ? 1 : 0);
    put(row, angles.x);
    put(row, angles.y);
    put(row, angles.z);
    put(row, front ? front->steerAngle : 0.0f);
    put(row, front ? front->brakeTorque : 0.0f);
    put(row, rear ? rear->motorTorque : 0.0f);
    put(row, rear ? rear->brakeTorque : 0.0f);
    put(row, rear ? rear->sidewaysFriction.stiffness : 0.0f);
    put(row, front ? front->sidewaysFriction.stiffness : 0.0f);
    put(row, bike.frontWheelInAir() ? 1 : 0);
    put(row, marker.x);
    put(row, marker.y);
    put(row, marker.z);
    row.back() = '\n';
    *telemetry_ << row;
}

}  // namespace lanesplit
