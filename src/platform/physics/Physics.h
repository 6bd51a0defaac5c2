#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/engine/Service.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace lanesplit {

class Collider;
class PhysicsWorld;
class Rigidbody;

// The physics world of an engine (engine.service<Physics>()), over Bullet. Each physics step it
// pushes moved static and kinematic transforms, steps the wheel colliders, applies drag, steps the
// bodies once by the fixed step and writes dynamic bodies back to their transforms; then it
// delivers trigger and collision events.
class Physics : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Simulation;
    static constexpr int kAllLayers = -1;

    explicit Physics(Engine& engine);
    ~Physics() override;

    Vector3 gravity() const;
    void setGravity(Vector3 gravity);  // m/s^2, default (0, -9.81, 0)

    // Nearest hit along a ray against enabled, non-trigger colliders on the layers of `layerMask`,
    // skipping the colliders of `excluded`. The direction need not be unit length.
    bool raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = INFINITY,
                 int layerMask = kAllLayers, const Rigidbody* excluded = nullptr);
    bool raycast(Vector3 origin, Vector3 direction, float maxDistance = INFINITY, int layerMask = kAllLayers);

    // Static solids only (colliders on no rigid body; triggers skipped): the nearest one a sphere
    // of `radius` swept from `origin` along `direction` meets (a face it starts on and leaves does
    // not count), and whether a sphere overlaps one. Cameras keep out of walls with these.
    bool sphereCastStatic(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                          float maxDistance = INFINITY, int layerMask = kAllLayers);
    bool overlapsStatic(Vector3 center, float radius, int layerMask = kAllLayers);

    // Stops (or restores) contacts between two colliders from the next step on.
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool getIgnoreCollision(const Collider& a, const Collider& b) const;
    // Counts the ignored pairs dropped so far (set touching again, or forgotten with a collider that
    // left the simulation): pairs that were all set still are while the count stands.
    std::uint64_t ignoredPairsDropped() const;

    void physicsStep(float fixedDelta) override;
    void physicsEvents() override;

    // The Bullet side; only the physics layer's own components use it.
    PhysicsWorld& world() { return *world_; }

private:
    std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace lanesplit
