#pragma once

#include <cstdint>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/JointSpring.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/physics/WheelHit.h"
#include "platform/scene/Component.h"

namespace lanesplit {

class PhysicsWorld;
class Rigidbody;
class Transform;
struct BodyRecord;

// A ray-cast wheel on the nearest rigid body up its hierarchy, stepped by the physics world before
// the bodies every physics step. The suspension ray runs from `center` along the object's down
// axis, suspensionDistance + radius long; when it misses, a second ray looks for ground within a
// radius above the centre, so a wheel whose centre has sunk below the ground (a body put down
// through the floor) counts as fully compressed and its spring pushes it back out. The tyre
// forces act at the contact point. When the body is moved by hand (a teleport), or the wheel lands
// spun up far faster than the ground, its spin follows the ground at its first contact. Settings,
// inputs and outputs are plain fields: components set them directly, and tests may set the
// outputs by hand (rpm is also the spin state the next step starts from). A torque, steer angle or
// rpm that is not finite is logged and reads 0; such a setting stops the wheel until it is fixed.
class WheelCollider : public ComponentOf<WheelCollider> {
public:
    ~WheelCollider() override;

    // Settings.
    Vector3 center;                                         // wheel centre at full compression, metres, object frame
    float radius = 0.5f;                                    // metres
    float suspensionDistance = 0.3f;                        // suspension travel, metres
    JointSpring suspensionSpring{35000.0f, 4500.0f, 0.5f};  // N/m, N s/m, 0..1
    float mass = 20.0f;                                     // wheel mass for its spin inertia, kg
    float wheelDampingRate = 0.25f;                         // spin damping torque per rad/s, N m s
    // Rolling resistance: a torque of this times the load times the radius against the spin,
    // dimensionless (road tyres 0.01-0.02); it never turns the wheel the other way.
    float rollingResistance = 0.0f;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

    // Inputs.
    float motorTorque = 0.0f;  // N m, positive drives forward
    float brakeTorque = 0.0f;  // N m, its magnitude brakes
    float steerAngle = 0.0f;   // degrees about the object's up axis, positive turns toward +x

    // Outputs, written every physics step.
    bool isGrounded = false;
    float rpm = 0.0f;  // revolutions per minute, positive rolling forward
    WheelHit groundHit;
    Vector3 worldPosition;     // wheel centre with the suspension applied
    Quaternion worldRotation;  // object rotation, then steer, then spin

    // Copies the ground hit; false (and an all-zero hit) when the wheel is in the air.
    bool getGroundHit(WheelHit& hit) const;
    void getWorldPose(Vector3& position, Quaternion& rotation) const;
    Rigidbody* attachedRigidbody() const;

    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class WheelStepper;
    float spinAngle_ = 0.0f;         // degrees, for the world pose
    float extension_ = 0.0f;         // metres the wheel hangs below `center`
    float holdLongitudinal_ = 0.0f;  // tyre deflection along the wheel at standstill, metres
    float holdLateral_ = 0.0f;       // tyre deflection across the wheel at standstill, metres
    // Where the deflection was last measured: the contact in the body's frame with the body's pose
    // then, and the same for the ground body (none for static ground); how far the two points
    // have moved apart since is how far the contact slid over the step.
    Vector3 holdAnchor_;
    Vector3 holdBodyOrigin_;
    Quaternion holdBodyRotation_;
    Vector3 holdGroundAnchor_;
    Vector3 holdGroundOrigin_;
    Quaternion holdGroundRotation_;
    const BodyRecord* holdGround_ = nullptr;
    bool holdAnchored_ = false;
    // The tyre forces of the last grounded step, N: how the wheels of a body share it.
    float lastForward_ = 0.0f;
    float lastSide_ = 0.0f;
    Vector3 bodyPosition_;  // the body's pose when the wheel was last stepped
    Quaternion bodyRotation_;
    bool bodyPoseKnown_ = false;
    bool followBody_ = false;  // the body was teleported: match the spin at the next contact
    bool badInputLogged_ = false;
    // The wheel centre in the world as the last poses left it, for the next step's ray while
    // neither the centre nor the object's or its parent's pose has changed since: the counts of
    // their changes then, the parent, and the centre it was worked out from.
    Vector3 poseCentre_;
    Vector3 poseCentreOf_;
    const Transform* poseParent_ = nullptr;
    std::uint64_t poseEdits_ = 0;
    std::uint64_t poseParentEdits_ = 0;
    bool poseCentreKnown_ = false;
    // The steer turn of the last steer angle stepped, and that angle's bits.
    Quaternion steerRotation_;
    std::uint32_t steerBits_ = 0;
    bool steerKnown_ = false;
    PhysicsWorld* world_ = nullptr;
    BodyRecord* body_ = nullptr;  // the attached body as last looked up
    long bodyGeneration_ = -1;    // the world's body generation of that look-up
};

}  // namespace lanesplit
