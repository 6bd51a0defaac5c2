#pragma once

// The wheel colliders' model, stepped by the physics world before Bullet steps the bodies.
// Private to the physics layer.

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/scene/Ref.h"

namespace lanesplit {

class Collider;
class PhysicsWorld;
class WheelCollider;
struct BodyRecord;

class WheelStepper {
public:
    explicit WheelStepper(PhysicsWorld& world) : world_(world) {}

    // Suspension rays and forces for every wheel, then the tyre forces and spin, one wheel after
    // another: each wheel sees the velocity change of the wheels before it on the same body.
    void step(float dt);
    // The wheels' world poses, once the bodies have moved.
    void updatePoses();

private:
    struct Contact {
        WheelCollider* wheel = nullptr;
        BodyRecord* body = nullptr;    // the wheel's body, none when it has none
        BodyRecord* ground = nullptr;  // the body under the wheel, none when static
        Ref<Collider> groundCollider;
        btVector3 point{0, 0, 0};
        btVector3 normal{0, 1, 0};
        float distance = 0.0f;  // along the suspension ray, metres
        float load = 0.0f;      // suspension force, N
        bool grounded = false;
        bool landed = false;  // in the air the step before
    };

    bool prepare(WheelCollider& wheel, float dt, Contact& contact);
    void suspend(Contact& contact, float dt);
    void roll(Contact& contact, float dt);
    void spinInAir(WheelCollider& wheel, float dt);
    void beginScratch(BodyRecord& body, float dt) const;

    PhysicsWorld& world_;
    std::vector<Contact> contacts_;
};

}  // namespace lanesplit
