#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace lanesplit {

class Rigidbody;
class WheelCollider;

// What keeps a two-wheeled body up, standing in for the rider's balance and the steering
// geometry's self-righting: on the body's object, every physics step it turns the body about its
// horizontal heading towards the lean the turn calls for, atan(lateral acceleration / g), the
// lateral acceleration measured from the body's own motion and smoothed. It acts only while both
// wheels are on the ground and the body is within the release lean and pitch; beyond them (a fall,
// a wheelie, a stoppie) it lets go and the body does what its physics makes it do.
//
// It also stands in for the front wheel's trail, which steers a real bike into a slide: when the
// direction of travel leaves the heading by more than the slide dead band (a rear wheel stepping
// out), a yaw torque turns the heading back towards it.
//
// On the rear wheel alone, the nose past the wheelie pitch and still rising, and the rear drive
// eased below the most it gave since the front lifted, it stands in for the rider closing the
// throttle and leaning over the tank: a nose-down torque in proportion to the nose-up pitch rate,
// so a wheelie the remaining drive would carry on lifting slows and comes down. A wheelie held on
// the throttle is left alone.
//
// All settings are scene values; a setting of 0 leaves the controller without effect.
class LeanController : public ComponentOf<LeanController> {
public:
    Ref<WheelCollider> frontWheel;
    Ref<WheelCollider> rearWheel;
    float leanStiffness = 0.0f;     // N m of torque per degree of lean error
    float leanDamping = 0.0f;       // N m per degree per second of roll rate
    float maxTorque = 0.0f;         // N m, the most it applies
    float releaseLean = 0.0f;       // degrees either way beyond which it lets go
    float releasePitch = 0.0f;      // degrees nose up or down beyond which it lets go
    float lateralSmoothing = 0.0f;  // s, time constant of the lateral acceleration it follows
    float slideDeadband = 0.0f;     // degrees between heading and travel that it leaves alone
    float slideStiffness = 0.0f;    // N m of yaw torque per degree of slide beyond the dead band
    float wheeliePitch = 0.0f;      // degrees nose up from which it damps a rising wheelie
    float wheelieDamping = 0.0f;    // N m of nose-down torque per degree per second of nose-up pitch rate
    float maxWheelieTorque = 0.0f;  // N m, the most nose-down torque it applies in a wheelie

    // State, written every physics step.
    float lean = 0.0f;                 // degrees to the right, negative to the left
    float targetLean = 0.0f;           // degrees to the right the turn calls for
    float lateralAcceleration = 0.0f;  // m/s^2 to the right, smoothed
    float slide = 0.0f;                // degrees from heading to travel, positive when travel is to the right
    bool holding = false;              // it applied a torque in the last step
    float pitch = 0.0f;                // degrees nose up, negative nose down
    float pitchRate = 0.0f;            // degrees per second nose up
    bool damping = false;              // it damped a wheelie in the last step

    void start() override;
    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    Rigidbody* body_ = nullptr;
    Vector3 lastVelocity_;
    bool velocityKnown_ = false;
    bool pitchKnown_ = false;
    float wheelieDrive_ = 0.0f;  // N m, the most rear drive since the front left the ground
};

}  // namespace lanesplit
