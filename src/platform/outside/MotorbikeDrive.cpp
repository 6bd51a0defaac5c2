#include "platform/outside/MotorbikeDrive.h"

#include "platform/physics/WheelCollider.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

void MotorbikeDrive::BikeSetting::visitFields(FieldVisitor& v) {
    v.field("MainBody", MainBody);
    v.field("frontWheel", frontWheel);
    v.field("rearWheel", rearWheel);
    v.field("LimitForwardSpeed", LimitForwardSpeed);
    v.field("LimitBackwardSpeed", LimitBackwardSpeed);
    v.field("idleRPM", idleRPM);
    v.field("maxRPM", maxRPM);
    v.field("shiftUpRPM", shiftUpRPM);
    v.field("shiftDownRPM", shiftDownRPM);
    v.field("shiftTime", shiftTime);
    v.field("maxEngineTorque", maxEngineTorque);
    v.field("brakeTorque", brakeTorque);
    v.field("maxSteerAngle", maxSteerAngle);
    v.field("highSpeedSteerAngle", highSpeedSteerAngle);
    v.field("maxLeanAngle", maxLeanAngle);
    v.field("gears", gears);
}

void MotorbikeDrive::BikeSounds::visitFields(FieldVisitor& v) {
    v.field("IdleEngine", IdleEngine);
    v.field("LowEngine", LowEngine);
    v.field("HighEngine", HighEngine);
}

// The drive's behaviour is built with the street scene; until then it only keeps its fields.
void MotorbikeDrive::start() {}

void MotorbikeDrive::fixedUpdate() {}

void MotorbikeDrive::visitFields(FieldVisitor& v) {
    v.field("bikeSetting", bikeSetting);
    v.field("bikeSounds", bikeSounds);
    v.field("controlMode", controlMode);
    v.field("activeControl", activeControl);
    v.field("accelFwd", accelFwd);
    v.field("accelBack", accelBack);
    v.field("steerAmount", steerAmount);
    v.field("brake", brake);
    v.field("shift", shift);
    v.field("MustBrake", MustBrake);
    v.field("speed", speed);
    v.field("steer", steer);
    v.field("grounded", grounded);
    v.field("currentGear", currentGear);
    v.field("Backward", Backward);
    v.field("motorRPM", motorRPM);
    v.field("crash", crash);
    v.field("crashed", crashed);
}

}  // namespace lanesplit
