#pragma once

#include <ostream>
#include <span>
#include <string>

#include "platform/engine/Service.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class MotorbikeDrive;
class RiderCameraRig;

// Watches a bike on the outside motorbike drive through a ride: after every physics step it
// writes a telemetry row and keeps the figures of the summary; at every frame's start it adds the
// frame's real time to the slow-motion total while the game runs slower than real time.
class DriveRecorder : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Observer;
    explicit DriveRecorder(Engine& engine) : Service(engine) {}

    // One telemetry column: its name, what it means, and how its value is read.
    struct Column {
        const char* name;
        const char* meaning;
        void (*write)(std::string& row, const MotorbikeDrive& drive, double time);
    };
    static std::span<const Column> columns();
    // One line per column, "  name  meaning", for the help text.
    static std::string describe();

    // The drive to watch, the camera rig that resets it (may be null: no resets are left out of
    // the distance) and the telemetry stream (may be null), which gets its header at once.
    void watch(MotorbikeDrive& drive, RiderCameraRig* rig, std::ostream* telemetry);
    bool watching() const { return bool(drive_); }

    double distance() const { return distance_; }             // m travelled, the resets' jumps left out
    float topSpeed() const { return topSpeed_; }              // km/h, the highest speed
    int topGear() const { return topGear_; }                  // highest currentGear + 1
    int crashes() const { return crashes_; }                  // the drive's crashed counter: crashes ended
    int reseats() const { return reseats_; }                  // times the rider went from crashed to riding
    double slowMotionSeconds() const { return slowMotion_; }  // real s run at a time scale below 1

    void frameStart() override;
    void physicsEvents() override;

private:
    Ref<MotorbikeDrive> drive_;
    Ref<RiderCameraRig> rig_;
    std::ostream* telemetry_ = nullptr;
    std::string row_;  // reused for every row
    bool sampled_ = false;
    Vector3 lastPosition_;
    int lastRestCount_ = 0;
    bool wasCrashed_ = false;
    double distance_ = 0.0;
    float topSpeed_ = 0.0f;
    int topGear_ = 0;
    int crashes_ = 0;
    int reseats_ = 0;
    double slowMotion_ = 0.0;
};

}  // namespace lanesplit
