/*
 * Forwards the engine's physics calls to the PhysicsWorld it creates at construction and owns for
 * its lifetime. Queries and ignored pairs pass straight through; only a new gravity is checked
 * here first. Stepping and event delivery are two separate calls, so the events go out only when
 * physicsEvents is called.
 */
#include "platform/physics/Physics.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/PhysicsWorld.h"

namespace lanesplit {

Physics::Physics(Engine& engine) : Service(engine), world_(std::make_unique<PhysicsWorld>(engine.log())) {}

// Defined here, where PhysicsWorld is a complete type, because the unique_ptr could not delete the
// class the header only declares.
Physics::~Physics() = default;

Vector3 Physics::gravity() const { return world_->gravity(); }

void Physics::setGravity(Vector3 gravity) {
    // A refused gravity leaves the previous one in force.
    if (!gravity.isFinite()) {
        engine().log().error("Physics: refused a gravity that is not a finite number");
        return;
    }
    world_->setGravity(gravity);
}

bool Physics::raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      const Rigidbody* excluded) {
    const BodyRecord* body = excluded ? world_->recordOf(*excluded) : nullptr;
    return world_->raycast(origin, direction, maxDistance, layerMask, body, &hit);
}

bool Physics::sphereCastStatic(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                               int layerMask) {
    return world_->sphereCastStatic(origin, radius, direction, maxDistance, layerMask, &hit);
}

bool Physics::overlapsStatic(Vector3 center, float radius, int layerMask) {
    return world_->overlapsStatic(center, radius, layerMask);
}

bool Physics::raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    // The two nulls stand for no excluded body and no hit details: the caller learns only whether
    // something was hit.
    return world_->raycast(origin, direction, maxDistance, layerMask, nullptr, nullptr);
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) { world_->ignoreCollision(a, b, ignore); }

bool Physics::getIgnoreCollision(const Collider& a, const Collider& b) const { return world_->ignored(a, b); }

std::uint64_t Physics::ignoredPairsDropped() const { return world_->ignoredPairsDropped(); }

void Physics::physicsStep(float fixedDelta) { world_->step(fixedDelta); }

void Physics::physicsEvents() { world_->deliverEvents(); }

}  // namespace lanesplit
