#pragma once

// The Bullet side of one registered collider. Private to the physics layer.

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/FrictionCombine.h"
#include "platform/physics/bullet/MeshRayGrid.h"
#include "platform/physics/bullet/PredictedBounds.h"

namespace lanesplit {

class Collider;
struct BodyRecord;

struct ColliderRecord {
    Collider* collider = nullptr;
    int id = 0;                                       // the collider's instance id, for ordered pair keys
    BodyRecord* body = nullptr;                       // the body it moves with, none when static
    int childIndex = -1;                              // index in the body's compound shape (solid colliders on a body)
    btTransform inBody = btTransform::getIdentity();  // pose relative to the body's object frame (body colliders)
    std::unique_ptr<btCollisionShape> shape;
    btTransform shapeOffset = btTransform::getIdentity();  // shape pose in the collider object's frame (its centre)
    std::unique_ptr<btTriangleMesh> mesh;
    // A mesh's triangles by cell of its ground plane, for short rays (see MeshRayGrid).
    std::unique_ptr<MeshRayGrid> rayGrid;
    // Its own collision object: static colliders, and triggers (which follow their body).
    std::unique_ptr<btCollisionObject> object;
    // Last world pose of the collider's object pushed to Bullet (static colliders).
    Vector3 pushedPosition;
    Quaternion pushedRotation;
    bool trigger = false;
    // Bounds last given to the broadphase for a trigger that follows its body: they reach ahead
    // along its motion, so the broadphase is touched only when the trigger leaves them.
    PredictedBounds bounds;
    float friction = 0.6f;
    FrictionCombine frictionCombine = FrictionCombine::Average;
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    Vector3 dimensions;      // scaled: box edges; sphere radius in x; capsule radius, length, axis
    float volume = 0.0f;     // m^3, for the automatic centre of mass
    Vector3 centroidInBody;  // shape centre in the body's object frame
};

}  // namespace lanesplit
