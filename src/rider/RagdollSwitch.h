#pragma once

#include <vector>

namespace lanesplit {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Switches a rider's ragdoll: the rigid bodies and colliders on the root and its active
// descendants are collected anew on every call (into lists kept from call to call, so a steady
// physics step allocates nothing). On: bodies simulated, colliders enabled; off: bodies kinematic,
// colliders disabled.
class RagdollSwitch {
public:
    void set(Transform& root, bool active);

private:
    void collect(GameObject& object);

    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
};

}  // namespace lanesplit
