/*
 * Hands the line's settings to the field visitor, each under its member's name; RoadRider reads
 * them to build its plan and to ride.
 */
#include "outside/RoadLine.h"

#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void RoadLine::visitFields(FieldVisitor& v) {
    v.field("points", points);
    v.field("firstNode", firstNode);
    // A node chain that leads back to its first node is ridden as closed even when this is false.
    v.field("closed", closed);
    v.field("vehicle", vehicle);
    v.field("homeOffset", homeOffset);
    v.field("overtakeOffset", overtakeOffset);
    // Half of it widens each side: offsets -2 and 2 with a width of 3 allow -3.5 to 3.5 before
    // straying counts.
    v.field("laneWidth", laneWidth);
    v.field("laneChangeRate", laneChangeRate);
    v.field("cruiseSpeed", cruiseSpeed);
    v.field("cornerAcceleration", cornerAcceleration);
    // Must be above 0, as RoadRider divides by it for its sensor reach.
    v.field("braking", braking);
    v.field("followGap", followGap);
    v.field("sensorHeight", sensorHeight);
    v.field("sensorStart", sensorStart);
    v.field("maxThrottle", maxThrottle);
    v.field("speedGain", speedGain);
    v.field("brakeMargin", brakeMargin);
    v.field("brakeMin", brakeMin);
    v.field("brakeRest", brakeRest);
    v.field("maxBrake", maxBrake);
    v.field("brakeGrip", brakeGrip);
    v.field("rearBrakeSideways", rearBrakeSideways);
    v.field("lookAheadTime", lookAheadTime);
    v.field("minLookAhead", minLookAhead);
    v.field("maxLookAhead", maxLookAhead);
    // Also a divisor, in the yaw rate that full steering gives, so it must not be 0.
    v.field("wheelbase", wheelbase);
    v.field("steerAtRest", steerAtRest);
    v.field("steerAtSpeed", steerAtSpeed);
    v.field("steerLimitSpeed", steerLimitSpeed);
    v.field("maxLeanAngle", maxLeanAngle);
    v.field("weightShift", weightShift);
    v.field("yawRateGain", yawRateGain);
    v.field("steerTrim", steerTrim);
    v.field("crashWait", crashWait);
    v.field("tippedAngle", tippedAngle);
}

}  // namespace lanesplit
