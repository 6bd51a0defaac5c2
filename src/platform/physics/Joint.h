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
    // Share of the joint's drift (pivots apart, bent past a limit) the solver takes back in one
    // step, 0..1; 0: the world's (0.2). More holds a hard-hit chain tighter.
    float errorReduction = 0.0f;
    // Projection: after each step, a body that has drifted more than projectionDistance from the
    // joint's pivot on the connected body is put back to that distance (the connected body stays),
    // so a hard blow cannot pull a chain apart. Only between two simulated bodies; bodies linked
    // parents first are projected in that order.
    bool enableProjection = false;
    float projectionDistance = 0.1f;  // m of pivot separation left after a projection

    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    JointRecord* record_ = nullptr;
};

}  // namespace lanesplit
