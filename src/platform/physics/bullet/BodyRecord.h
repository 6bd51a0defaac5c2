#pragma once

// The Bullet side of one registered rigid body. Private to the physics layer.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/bullet/PredictedBounds.h"

namespace lanesplit {

class Rigidbody;
struct ColliderRecord;

struct BodyRecord {
    Rigidbody* body = nullptr;
    int id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<ColliderRecord*> solids;    // in compound child order
    std::vector<ColliderRecord*> triggers;  // own collision objects that follow the body
    // In Bullet's world. A kinematic body without a solid part touches nothing: it stays out, so
    // moving it costs no bounds and pair updates (a seated rider's bones); its pose in Bullet is
    // brought up to date only when needed (PhysicsWorld::takeObjectPose).
    bool inWorld = false;
    bool holdsSimulated = false;  // this step: a joint links it to a simulated body
    long placedStep = -1;         // the last step that placed it out of the world
    // Pose of the object that the body last wrote to, or took from, its transform.
    Vector3 syncedPosition;
    Quaternion syncedRotation;
    // Velocities at the start of the step, for the relative velocity of contacts.
    btVector3 stepLinear{0, 0, 0};
    btVector3 stepAngular{0, 0, 0};
    btVector3 stepCenter{0, 0, 0};
    btTransform stepStart = btTransform::getIdentity();  // centre of mass pose at the start of the step
    // The step whose sweep this body takes part in, and what it touches in that step: a run of
    // the world's list of touches.
    long sweepStep = -1;
    std::size_t touchedBegin = 0;
    std::size_t touchedCount = 0;
    // Bounds last given to the broadphase: they reach ahead along the body's motion, so the
    // broadphase is touched only when the body leaves them.
    PredictedBounds bounds;
    // The wheels' running estimate of the velocities at the end of the step.
    long scratchStep = -1;
    btVector3 scratchLinear{0, 0, 0};
    btVector3 scratchAngular{0, 0, 0};
    // The grounded wheels on the body this step, which share its mass: their count for the springs,
    // and the sums of their tyres' weights along and across (from the forces of the last step).
    int scratchWheels = 0;
    int scratchFirstWheel = -1;  // the first of its wheels' contacts this step, linked through them
    long scratchRunStep = -1;    // the last step that began a run of its wheels' contacts
    float scratchForwardWeight = 0.0f;
    float scratchSideWeight = 0.0f;
};

}  // namespace lanesplit
