#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class GameObject;
class LeanController;
class Rigidbody;
class Transform;
class WheelCollider;

// The outside motorbike drive: a motorbike on a rigid body and two wheel colliders, driven by its
// rider commands (accelFwd, accelBack, steerAmount, brake, shift), which an input component or the
// camera rig writes. Its state fields (speed, motorRPM, currentGear, grounded...) are kept true
// every physics step for the rider, sound, smoke, touch and display components that read them.
//
// Each physics step: the state is measured (speed from the body, engine speed from the rear
// wheel through the engaged gear), the automatic gearbox shifts (no drive during a change), then
// throttle, brakes or reverse and the steering go to the wheels, and the air drag to the body.
// A wheelie control cuts the drive while the front wheel is up past a pitch. Steering narrows
// with speed: towards highSpeedSteerAngle at LimitForwardSpeed, and never more
// than a steady turn at maxLeanAngle of lean needs. A lean controller on the same object (the
// rider's balance) keeps the bike up; while `crash` is set it is switched off, the drive gives no
// torque and steers straight, so the riderless bike falls and rolls as its physics makes it.
class MotorbikeDrive : public ComponentOf<MotorbikeDrive> {
public:
    // The bike's build and tuning, set in the scene.
    struct BikeSetting {
        Ref<Transform> MainBody;           // the bike's main body, under which the rider sits
        Ref<WheelCollider> frontWheel;     // steered wheel
        Ref<WheelCollider> rearWheel;      // driven wheel
        float LimitForwardSpeed = 0.0f;    // top speed, km/h
        float LimitBackwardSpeed = 0.0f;   // top reverse speed, km/h
        float idleRPM = 0.0f;              // engine speed at idle, rpm
        float maxRPM = 0.0f;               // engine speed at the limiter, rpm
        float shiftUpRPM = 0.0f;           // engine speed above idle at which the box shifts up, rpm
        float shiftDownRPM = 0.0f;         // engine speed above idle below which it shifts down, rpm
        float shiftTime = 0.0f;            // a gear change lasts this long, seconds
        float maxEngineTorque = 0.0f;      // at the rear wheel in first gear, N m
        float brakeTorque = 0.0f;          // per wheel at full brake, N m
        float maxSteerAngle = 0.0f;        // at standstill, degrees
        float highSpeedSteerAngle = 0.0f;  // at LimitForwardSpeed, degrees
        float maxLeanAngle = 0.0f;         // the body's lean at full steer and speed, degrees
        std::vector<float> gears;          // ratio of each forward gear to first gear's
        float firstGearRatio = 0.0f;       // engine revolutions per rear-wheel revolution in first gear
        float reverseTorque = 0.0f;        // at the rear wheel in reverse, N m
        float airDrag = 0.0f;              // air resistance: force = this x speed^2, kg/m
        float steerSpeed = 0.0f;           // the front wheel turns at most this fast, degrees per second
        float wheelieControl = 0.0f;       // nose up beyond this with the front wheel off the ground, the
                                           // drive is cut (a wheelie control), degrees; 0: none
        void visitFields(FieldVisitor& v);
    };

    // The drive's own engine sound objects; a sound bridge that synthesizes the sound switches them
    // off.
    struct BikeSounds {
        Ref<GameObject> IdleEngine;
        Ref<GameObject> LowEngine;
        Ref<GameObject> HighEngine;
        void visitFields(FieldVisitor& v);
    };

    BikeSetting bikeSetting;
    BikeSounds bikeSounds;

    // 1 = simple (keyboard or joystick axes), 2 = touch.
    int controlMode = 1;
    // The bike is under the player's control.
    bool activeControl = true;

    // Rider commands, 0..1 unless said otherwise.
    float accelFwd = 0.0f;      // throttle
    float accelBack = 0.0f;     // brake / reverse, stored as 0..-1 by the rig's command
    float steerAmount = 0.0f;   // -1 (left) .. 1 (right)
    bool brake = false;         // hand brake held
    bool shift = false;         // a gear change is under way (also set by the gearbox itself)
    bool shiftCommand = false;  // the rider's shift command (the nitro button) as the rig last stored
                                // it; the gearbox never writes it, so a gear change is not taken for it
    bool MustBrake = false;     // hard braking requested (a long press of the brake button)

    // State kept true every physics step.
    float speed = 0.0f;     // road speed, km/h (rigid-body speed x 3.6), never negative
    float steer = 0.0f;     // current steer angle of the front wheel, degrees
    bool grounded = true;   // both wheels touch the ground
    int currentGear = 0;    // current forward gear, 0-based
    bool Backward = false;  // rolling in reverse
    float motorRPM = 0.0f;  // engine speed above idle, rpm

    // Set by the rider's crash handling while the rider is off the bike; the drive then gives no
    // drive torque and steers straight.
    bool crash = false;
    // How often the rider crashed; only the crash handling changes it.
    int crashed = 0;

    // Puts the drive back as a freshly placed bike has it: first gear, no change under way,
    // engine at idle, wheels straight and still. The camera rig's bike reset calls it.
    void ResetDrive();

    void start() override;
    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    void measure();
    void runGearbox(float dt);
    void applyWheels();
    void applySteering(float dt);
    void applyDrag();
    float rearTorqueInGear() const;
    float steerLimit() const;
    bool wheelieCut() const;

    Ref<Rigidbody> body_;
    Ref<LeanController> balance_;
    float forwardSpeed_ = 0.0f;  // m/s along the bike's heading, negative rolling back
    float roadRPM_ = 0.0f;       // engine speed above idle with the rear tyre rolling at the road speed, rpm
    float shiftTimer_ = 0.0f;    // s left of the gear change under way
    int shiftTarget_ = 0;        // the gear the change under way ends in
    float wheelbase_ = 0.0f;     // m between the axles
};

}  // namespace lanesplit
