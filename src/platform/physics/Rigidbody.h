#pragma once

#include <string>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/ForceMode.h"
#include "platform/scene/Component.h"

namespace lanesplit {

class PhysicsWorld;
struct BodyRecord;

enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

// Freezes per world axis; combine with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool hasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// A simulated body. Its colliders are those on its object and below it (down to the next body).
// A dynamic body writes its pose to its transform after every physics step; a transform moved by
// a component in between teleports the body (velocities are kept). A kinematic body follows its
// transform. Settings are accessor pairs: a change reaches the physics world at once. A NaN or
// infinite value is refused with a logged error naming the object.
class Rigidbody : public ComponentOf<Rigidbody> {
public:
    ~Rigidbody() override;

    // World-space linear velocity of the centre of mass, m/s.
    Vector3 velocity() const;
    void setVelocity(Vector3 velocity);
    // World-space angular velocity, rad/s.
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 angularVelocity);
    // Velocity of a world point moving with the body, m/s.
    Vector3 getPointVelocity(Vector3 worldPoint) const;

    float mass() const { return mass_; }
    void setMass(float mass);  // kg, above 0
    // Per-step damping applied by the physics layer: v *= 1 / (1 + drag * dt).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float angularDrag);
    // While this body is simulated, awake and its centre moves at least substepSpeed, the world splits
    // its step into this many (at least 1): a chain of light bodies taking a hard blow (a
    // ragdoll's) holds its joints and keeps out of what it hits. Every body then steps in them.
    int substeps() const { return substeps_; }
    void setSubsteps(int substeps);
    float substepSpeed() const { return substepSpeed_; }
    void setSubstepSpeed(float speed);  // m/s

    // Centre of mass in the object's own frame. Until set it is the volume centroid of the
    // colliders. Setting it moves the centre while the body stays where it is.
    Vector3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(Vector3 localCenter);
    void resetCenterOfMass();
    bool automaticCenterOfMass() const { return automaticCenterOfMass_; }
    Vector3 worldCenterOfMass() const;
    // Principal moments about the centre of mass along the object's axes, kg m^2. Until set it
    // comes from the colliders and the mass (measured on the spot while the body is out of the
    // world); it is kept when the centre of mass moves.
    Vector3 inertiaTensor() const;
    void setInertiaTensor(Vector3 inertia);
    void resetInertiaTensor();
    bool automaticInertiaTensor() const { return automaticInertiaTensor_; }

    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool useGravity);
    bool isKinematic() const { return isKinematic_; }
    // A sleeping body stands still and costs the solver nothing until woken: by wakeUp, a new
    // velocity, a force or torque, a move of its transform, a change of its motion type, or a
    // moving body meeting it.
    void sleep();
    void wakeUp();
    bool isSleeping() const;
    void setIsKinematic(bool kinematic);
    // Kept for the renderer; the headless simulation does not interpolate.
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void setInterpolation(RigidbodyInterpolation interpolation) { interpolation_ = interpolation; }
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints constraints);
    bool freezeRotation() const { return hasFlag(constraints_, RigidbodyConstraints::FreezeRotation); }
    void setFreezeRotation(bool freeze);

    // Pose of the body's object as simulated.
    Vector3 position() const;
    Quaternion rotation() const;

    // World-space force or torque. Continuous modes act over the next physics step.
    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode = ForceMode::Force);

    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    bool refuse(const char* what, bool finite);

    float mass_ = 1.0f;          // kg, default 1
    float drag_ = 0.0f;          // 1/s, default 0
    float angularDrag_ = 0.05f;  // 1/s, default 0.05
    int substeps_ = 1;
    float substepSpeed_ = 0.0f;  // m/s
    bool automaticCenterOfMass_ = true;
    Vector3 centerOfMass_;  // metres, object frame
    bool automaticInertiaTensor_ = true;
    Vector3 inertiaTensor_ = Vector3::one();  // kg m^2
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    // Held while the body is out of the world, handed over when it joins.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    PhysicsWorld* world_ = nullptr;
    BodyRecord* record_ = nullptr;
    std::string refusal_;  // a refused value's message, logged once the object is known
};

}  // namespace lanesplit
