#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Transform;

// The road as a rider reads it, placed by a scene's builder: the line to ride (its own points, or
// a traffic path-node chain followed by NextNode from `firstNode`), the vehicle that rides it, the
// speed plan's limits and how the vehicle steers. The road rider builds its plan from it; it has
// no behaviour of its own.
class RoadLine : public ComponentOf<RoadLine> {
public:
    std::vector<Vector3> points;  // m, world positions in riding order; unused when firstNode is set
    Ref<Transform> firstNode;     // a path node: the line runs through it and its NextNode chain
    bool closed = false;          // the last point leads back to the first
    Ref<Transform> vehicle;       // the root of the vehicle that rides the line

    // Lanes: the rider keeps `homeOffset` to the right of the line and changes to `overtakeOffset`
    // to pass something slower; equal offsets: no overtaking here.
    float homeOffset = 0.0f;      // m right of the line (negative: left)
    float overtakeOffset = 0.0f;  // m right of the line
    float laneChangeRate = 0.0f;  // m/s sideways while changing lane
    // m: the width of the lanes those offsets are the middles of; the rider's straying counts
    // beyond their edges (0: beyond the offsets themselves).
    float laneWidth = 0.0f;

    // The speed plan.
    float cruiseSpeed = 0.0f;         // km/h on a straight with nothing ahead
    float cornerAcceleration = 0.0f;  // m/s^2 sideways the plan allows in a bend
    float braking = 0.0f;             // m/s^2 the plan slows with (for bends, cars ahead, red lights)
    float followGap = 0.0f;           // m kept to a car ahead, and to a stop line
    float sensorHeight = 0.0f;        // m above the vehicle's root the ray for cars ahead runs
    float sensorStart = 0.0f;         // m ahead of the root it starts, clear of the vehicle and rider
    float maxThrottle = 0.0f;         // 0..1 of the record's Vertical
    float speedGain = 0.0f;           // Vertical per km/h of speed error
    // Brakes: on once the speed is brakeMargin above the plan, at least brakeMin and more the
    // further above, held down to the plan, and not put on again within brakeRest of letting go.
    float brakeMargin = 0.0f;  // km/h
    float brakeMin = 0.0f;     // 0..1 of the record's Vertical, below 0
    float brakeRest = 0.0f;    // s
    // The lever at most, upright; in a bend it eases towards brakeMin as the sideways
    // acceleration (lean or yaw rate) takes the tyres' grip, brakeGrip; 0: no easing.
    float maxBrake = 0.0f;           // 0..1 of the record's Vertical, below 0
    float brakeGrip = 0.0f;          // m/s^2
    float rearBrakeSideways = 0.0f;  // m/s^2: the rear brake joins the front below this sideways

    // Steering: the point aimed at lies lookAheadTime ahead at the present speed, at least
    // minLookAhead and at most maxLookAhead; the steer angle that points the vehicle's wheelbase
    // at it, over the vehicle's steer limit at this speed, is the record's Horizontal. The limit
    // is the bike's own where the vehicle has a BikeController; else it eases from steerAtRest to
    // steerAtSpeed at steerLimitSpeed.
    float lookAheadTime = 0.0f;    // s
    float minLookAhead = 0.0f;     // m
    float maxLookAhead = 0.0f;     // m
    float wheelbase = 0.0f;        // m
    float steerAtRest = 0.0f;      // degrees
    float steerAtSpeed = 0.0f;     // degrees
    float steerLimitSpeed = 0.0f;  // km/h
    float maxLeanAngle = 0.0f;     // degrees: the steer is also kept to the steady turn leaning this far; 0 none
    float weightShift = 0.0f;      // the rider's weight into a bend: HorizontalMassShift per 1/m of the bend
    float yawRateGain = 0.0f;      // steering per unit of yaw-rate shortfall, over the feed-forward
    float steerTrim = 0.0f;        // Horizontal per second per radian of heading left over, the trim's rate

    // Crashes: a vehicle crashed (a bike's crash flag, or tipped beyond tippedAngle) or stuck for
    // crashWait seconds is stood up with restartBike; after a restart that left it stuck, the full
    // restart.
    float crashWait = 0.0f;    // s
    float tippedAngle = 0.0f;  // degrees from upright

    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
