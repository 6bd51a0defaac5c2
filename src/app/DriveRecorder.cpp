/*
 * Follows one bike drive and turns its state into running totals and, when a stream is given, CSV
 * telemetry. watch() must come first: without a drive both hooks return at once. frameStart() adds
 * up slow-motion time per frame, while physicsEvents() compares each step with the one before to
 * find distance ridden and reseats. One column table supplies the header, the rows and the help
 * text, so these cannot disagree.
 */
#include "app/DriveRecorder.h"

#include <algorithm>

#include "app/CsvNumbers.h"
#include "platform/engine/Engine.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/RiderCameraRig.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace lanesplit {

namespace {

using csv::put;
using csv::putFixed4;
using D = const MotorbikeDrive&;

// Null while the bike has no front wheel set; the wheel columns then write 0, which keeps the
// row's column count.
const WheelCollider* front(D d) { return d.bikeSetting.frontWheel.get(); }
const WheelCollider* rear(D d) { return d.bikeSetting.rearWheel.get(); }

// Table order is column order. Each writer appends its value alone, and physicsEvents() adds the
// commas.
constexpr DriveRecorder::Column kColumns[] = {
    {"time", "game time, s", [](std::string& r, D, double t) { putFixed4(r, t); }},
    {"x", "the bike's world position x, m", [](std::string& r, D d, double) { put(r, d.transform().position().x); }},
    {"y", "world position y (up), m", [](std::string& r, D d, double) { put(r, d.transform().position().y); }},
    {"z", "world position z, m", [](std::string& r, D d, double) { put(r, d.transform().position().z); }},
    {"speed_kmh", "the drive's speed, km/h", [](std::string& r, D d, double) { put(r, d.speed); }},
    {"rpm", "motorRPM, engine speed above idle", [](std::string& r, D d, double) { put(r, d.motorRPM); }},
    {"gear", "engaged gear, from 1", [](std::string& r, D d, double) { put(r, d.currentGear + 1); }},
    {"shift", "1 during a gear change, else 0", [](std::string& r, D d, double) { put(r, d.shift ? 1 : 0); }},
    {"crash", "1 while the rider is off the bike, else 0",
     [](std::string& r, D d, double) { put(r, d.crash ? 1 : 0); }},
    {"crashed", "crashes ended so far", [](std::string& r, D d, double) { put(r, d.crashed); }},
    {"pitch", "the bike's local Euler angle x, degrees 0 to 360",
     [](std::string& r, D d, double) { put(r, d.transform().localEulerAngles().x); }},
    {"yaw", "local Euler angle y, degrees 0 to 360",
     [](std::string& r, D d, double) { put(r, d.transform().localEulerAngles().y); }},
    {"roll", "local Euler angle z, degrees 0 to 360",
     [](std::string& r, D d, double) { put(r, d.transform().localEulerAngles().z); }},
    {"steer_deg", "front wheel steer angle, degrees", [](std::string& r, D d, double) { put(r, d.steer); }},
    {"front_brake", "front wheel brake torque, N m",
     [](std::string& r, D d, double) { put(r, front(d) ? front(d)->brakeTorque : 0.0f); }},
    {"rear_motor", "rear wheel motor torque, N m",
     [](std::string& r, D d, double) { put(r, rear(d) ? rear(d)->motorTorque : 0.0f); }},
    {"rear_brake", "rear wheel brake torque, N m",
     [](std::string& r, D d, double) { put(r, rear(d) ? rear(d)->brakeTorque : 0.0f); }},
    {"time_scale", "the game's time scale", [](std::string& r, D d, double) { put(r, d.time().timeScale()); }},
};

}  // namespace

std::span<const DriveRecorder::Column> DriveRecorder::columns() { return kColumns; }

std::string DriveRecorder::describe() {
    std::size_t width = 0;
    for (const Column& column : kColumns) width = std::max(width, std::string(column.name).size());
    std::string text;
    for (const Column& column : kColumns) {
        const std::string name = column.name;
        // The longest name, front_brake, has 11 characters, so "x" is padded with 11 + 2 - 1 = 12
        // spaces and the meanings line up.
        text += "  " + name + std::string(width + 2 - name.size(), ' ') + column.meaning + "\n";
    }
    return text;
}

void DriveRecorder::watch(MotorbikeDrive& drive, RiderCameraRig* rig, std::ostream* telemetry) {
    drive_ = &drive;
    rig_ = rig;
    // Kept as a pointer, so the stream has to outlive the recording; null gathers the totals
    // alone.
    telemetry_ = telemetry;
    // With no earlier position to measure from, the first step after this adds no distance.
    sampled_ = false;
    lastRestCount_ = rig ? rig->restCount() : 0;
    // Taken from the drive, so watching one that is already crashed still counts its reseat.
    wasCrashed_ = drive.crash;
    if (!telemetry_) return;
    std::string header;
    for (const Column& column : kColumns) {
        if (!header.empty()) header += ',';
        header += column.name;
    }
    *telemetry_ << header << "\n";
}

void DriveRecorder::frameStart() {
    if (!drive_) return;
    const Time& time = engine().time();
    // Unscaled time gives real seconds: a frame of 0.02 s at scale 0.5 adds 0.02, not 0.01.
    if (time.timeScale() < 1.0f) slowMotion_ += time.unscaledDeltaTime();
}

void DriveRecorder::physicsEvents() {
    const MotorbikeDrive* drive = drive_.get();
    if (!drive) return;
    const Vector3 position = drive->transform().position();
    const RiderCameraRig* rig = rig_.get();
    const int restCount = rig ? rig->restCount() : 0;
    // A reset moves the bike without riding it there.
    if (sampled_ && restCount == lastRestCount_) distance_ += Vector3::distance(lastPosition_, position);
    lastRestCount_ = restCount;
    // Updated on a reset too, so the next step is measured from where the bike was put.
    lastPosition_ = position;
    sampled_ = true;
    // Speed counts only with both wheels on the ground: a jump's or a fall's is no top speed.
    if (drive->grounded && !drive->crash) topSpeed_ = std::max(topSpeed_, drive->speed);
    topGear_ = std::max(topGear_, drive->currentGear + 1);
    // The drive keeps the running count itself, so it is copied, not added.
    crashes_ = drive->crashed;
    // The crash handling clears the flag as it puts the rider back in the seat.
    if (!drive->crash && wasCrashed_) ++reseats_;
    wasCrashed_ = drive->crash;
    if (!telemetry_) return;
    // clear() keeps the capacity, so later rows need no new allocation.
    row_.clear();
    for (const Column& column : kColumns) {
        column.write(row_, *drive, engine().time().time());
        row_ += ',';
    }
    // Turns the comma after the last column into the line's end.
    row_.back() = '\n';
    *telemetry_ << row_;
}

}  // namespace lanesplit
