#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class PhysicsWorld;
class Rigidbody;
struct JointRecord;

// Base of the joints that link the rigid body on this object to `connectedBody` (or to the world
// when none). The frames are taken from the two bodies' poses when the joint is built; linked
// bodies do not collide with each other unless enableCollision is set.
class Joint : public Component {
public:
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor;                   // pivot, metres, this object's frame
    Vector3 axis = Vector3::right();  // main axis, this object's frame
    bool enableCollision = false;
    // Solver passes over this joint each step; 0: the world's. More keep a chain of light bodies
    // (a ragdoll's) together through hard blows.
    int solverIterations = 0;

    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    JointRecord* record_ = nullptr;
};

}  // namespace lanesplit
