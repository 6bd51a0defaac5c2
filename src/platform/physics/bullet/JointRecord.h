#pragma once

// The Bullet side of one registered joint. Private to the physics layer.

#include <btBulletDynamicsCommon.h>

#include <memory>

namespace lanesplit {

class Joint;
struct BodyRecord;

struct JointRecord {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;  // none until both bodies are in the world
    BodyRecord* bodyA = nullptr;
    BodyRecord* bodyB = nullptr;  // none when linked to the world
    // The pivot in each body's centre-of-mass frame, as built.
    btVector3 pivotInA{0, 0, 0};
    btVector3 pivotInB{0, 0, 0};
};

}  // namespace lanesplit
