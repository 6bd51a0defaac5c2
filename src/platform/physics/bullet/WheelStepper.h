#pragma once

// The wheel colliders' model, stepped by the physics world before Bullet steps the bodies.
// Private to the physics layer.

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Collider;
class PhysicsWorld;
class Transform;
class WheelCollider;
struct BodyRecord;

class WheelStepper {
public:
    explicit WheelStepper(PhysicsWorld& world) : world_(world) {}

    // Suspension rays for every wheel, then the spring forces of all, then the tyre forces and
    // spin of all: the wheels of a body are solved together, each against its share of the body.
    void step(float dt);
    // The wheels' world poses, once the bodies have moved.
    void updatePoses();

private:
    struct Contact {
        WheelCollider* wheel = nullptr;
        BodyRecord* body = nullptr;    // the wheel's body, none when it has none
        BodyRecord* ground = nullptr;  // the body under the wheel, none when static
        Ref<Collider> groundCollider;
        Quaternion rotation;  // the wheel object's world rotation
        btVector3 point{0, 0, 0};
        btVector3 normal{0, 1, 0};
        float distance = 0.0f;  // along the suspension ray, metres
        float load = 0.0f;      // suspension force, N
        bool grounded = false;
        bool landed = false;         // in the air the step before
        btVector3 impulse{0, 0, 0};  // on the body at the point, handed over by push
        float forwardWeight = 0.0f;  // the tyre's weight in its bodies' shares, N
        float sideWeight = 0.0f;
        int nextOnBody = -1;  // the next contact of a wheel on the same body
        // The spring's implicit equation: force (1 + damper dt response) = push, where the
        // push is the spring force plus the damper on the rate before any wheel pushed.
        float push = 0.0f;            // N
        float damper = 0.0f;          // N s/m
        float groundResponse = 0.0f;  // the ground body's velocity change per unit impulse
    };

    bool prepare(WheelCollider& wheel, float dt, Contact& contact);
    // The springs, then the tyres of the contacts from begin to end, which hold every wheel of
    // their bodies.
    void solve(std::size_t begin, std::size_t end, float dt);
    void suspend(Contact& contact, float dt);
    void roll(Contact& contact, float dt);
    void push(Contact& contact, float dt);
    // The springs of the wheels on one body as one implicit system, solved exactly.
    void suspendTogether(int first, float dt);
    void spinInAir(WheelCollider& wheel, float dt);
    // Whether the wheel centre the last poses kept still holds.
    static bool centreStands(const WheelCollider& wheel, const Transform& transform);
    // The wheel's steer turn about its object's up axis.
    static Quaternion steerRotation(WheelCollider& wheel);
    void beginScratch(BodyRecord& body, float dt) const;

    PhysicsWorld& world_;
    std::vector<Contact> contacts_;
};

}  // namespace lanesplit
