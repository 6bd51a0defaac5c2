/*
 * Hands the joint to the physics world when it is enabled and takes it out when it is disabled or
 * destroyed. Nothing here sets or clears world_, the sign that there is something to remove;
 * PhysicsWorld, a friend, has access to it.
 */
#include "platform/physics/Joint.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/PhysicsWorld.h"

namespace lanesplit {

Joint::~Joint() {
    // A joint with a null world_ has nothing to take out.
    if (world_) world_->removeJoint(*this);
}

void Joint::visitFields(FieldVisitor& v) {
    v.field("connectedBody", connectedBody);
    v.field("anchor", anchor);
    v.field("axis", axis);
    v.field("enableCollision", enableCollision);
    v.field("solverIterations", solverIterations);
    v.field("errorReduction", errorReduction);
    v.field("enableProjection", enableProjection);
    v.field("projectionDistance", projectionDistance);
}

void Joint::onEnable() { engine().service<Physics>().world().addJoint(*this); }

void Joint::onDisable() {
    if (world_) world_->removeJoint(*this);
}

}  // namespace lanesplit
