#pragma once

#include <cstddef>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class BikeController;
class RoadLine;
class Rigidbody;
class TrafficLightSignal;
class Transform;
class controlHub;

// Rides the scene's road from the rider input record, as a rider on the keyboard would: every
// frame from `startTime` on it writes the record's throttle and brakes, steering, weight shift,
// stability aid and restarts from the road ahead, so whatever drive reads the record (the own
// bike, the outside motorbike drive, the test car, the pedal bike) follows the scene's RoadLine.
//
// Its speed plan takes the vehicle through its gears up to the line's cruising speed, slows it in
// time for each bend (no more than the line's sideways acceleration), for a car ahead (found by a
// ray along the lane, followed at the line's gap, passed in the overtaking lane where the line has
// one and it is clear) and for a traffic light on the line that is not green. Knocked, a bike's rider
// shuts the throttle while the rear tyre spins past its grip, lets the brakes and throttle off
// while the bike slides, and steers back to the lane at a bounded angle. A crashed, tipped or
// stuck vehicle is stood up after the line's wait, and the ride goes on. When the line goes with
// a reloaded scene, it finds the new scene's line and record.
class RoadRider : public ComponentOf<RoadRider> {
public:
    Ref<controlHub> record;  // the record to write; when left empty, the one on "gameScenario"
    Ref<RoadLine> line;      // the road; when left empty, the scene's first RoadLine
    float startTime = 0.0f;  // s of game time before which it writes nothing

    // Read-outs for ride summaries and tests.
    // The farthest the vehicle strayed sideways beyond its two lanes while riding (upright, not in
    // trouble, and 50 m on from a restart), m.
    float worstOffRoad() const { return worstOffRoad_; }
    int overtakes() const { return overtakes_; }
    int restarts() const { return restarts_; }
    // Times it slowed to a stop for a light that was not green.
    int redLightStops() const { return redLightStops_; }
    // Metres of line ridden.
    double distance() const { return distance_; }

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    struct Light {
        Ref<TrafficLightSignal> signal;
        float along = 0.0f;  // m of line to its stop line
    };

    bool attach();
    void buildPlan();
    void locate(Vector3 position, Vector3 heading, bool everywhere);
    std::size_t indexAhead(std::size_t from, float metres) const;
    Vector3 rightAt(std::size_t index) const;
    // Metres to the nearest moving body in the lane `offset` m right of the line, looking `range` m
    // ahead (negative: behind), and its speed along the ray; infinity when the lane is clear.
    float bodyInLane(float offset, float range, float& speed) const;
    float lightLimit(float speed) const;
    // The bike's rear tyre spinning well past its grip under the drive.
    bool rearSpinning() const;
    void ride(controlHub& hub, float dt);

    // The plan: points every few metres, metres along the line to each, the speed allowed there.
    std::vector<Vector3> points_;
    std::vector<float> along_;
    std::vector<float> allowed_;  // m/s
    std::vector<float> bend_;     // 1/m, right-hand bends positive
    std::vector<Light> lights_;
    float length_ = 0.0f;
    bool closed_ = false;

    Ref<Transform> vehicle_;
    Ref<Rigidbody> body_;
    Ref<BikeController> bike_;
    std::size_t index_ = 0;      // segment the vehicle is on
    float position_ = 0.0f;      // m along the line
    float lateral_ = 0.0f;       // m right of the line, where the rider is heading now
    float sideError_ = 0.0f;     // m right of the line the vehicle is
    float laneTarget_ = 0.0f;    // m: homeOffset or overtakeOffset
    float laneTime_ = 0.0f;      // s in the present lane
    float sinceLook_ = 1.0f;     // s since the last look along the lanes
    float seen_ = 0.0f;          // m to the car last seen ahead in the lane; infinity: none
    float seenSpeed_ = 0.0f;     // m/s, its speed along the lane
    float leaving_ = 0.0f;       // m to the car last seen ahead in the lane being left; infinity: none
    float leavingSpeed_ = 0.0f;  // m/s, its speed along the lane
    float trim_ = 0.0f;          // Horizontal
    float troubleTime_ = 0.0f;   // s crashed, tipped or stuck
    float restartHold_ = 0.0f;   // s left of the restart control held
    float sinceRestart_ = 0.0f;  // m ridden since the last restart
    int fruitlessRestarts_ = 0;  // restarts in a row after which the vehicle stayed put
    bool braking_ = false;       // the brakes are on until the speed is down to the plan
    float sinceBraking_ = 0.0f;  // s since the brakes came off
    bool fullRestart_ = false;   // the restart under way is the full one
    bool lost_ = true;           // the next search covers the whole line
    bool stoppingForLight_ = false;
    Vector3 lastPosition_;

    float worstOffRoad_ = 0.0f;
    int overtakes_ = 0;
    int restarts_ = 0;
    int redLightStops_ = 0;
    double distance_ = 0.0;
};

}  // namespace lanesplit
