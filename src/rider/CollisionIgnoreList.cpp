/*
 * Both creation and every physics step run the same routine, which compares the list with a
 * snapshot from its last full pass and touches the physics world only when they differ.
 */
#include "rider/CollisionIgnoreList.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace lanesplit {

void CollisionIgnoreList::Pair::visitFields(FieldVisitor& v) {
    v.field("first", first);
    v.field("second", second);
}

void CollisionIgnoreList::apply() {
    Physics& physics = engine().service<Physics>();
    const auto idOf = [](const Collider* c) { return c ? c->instanceId() : 0; };
    // The size test comes first because pair i is read at 2i and 2i+1: three pairs need six ids.
    if (applied_ && physics.ignoredPairsDropped() == appliedDropped_ && appliedIds_.size() == 2 * pairs.size()) {
        bool same = true;
        for (std::size_t i = 0; i < pairs.size() && same; ++i) {
            same = idOf(pairs[i].first.get()) == appliedIds_[2 * i] &&
                   idOf(pairs[i].second.get()) == appliedIds_[2 * i + 1];
        }
        if (same) return;
    }
    appliedIds_.clear();
    for (const Pair& pair : pairs) {
        Collider* a = pair.first.get();
        Collider* b = pair.second.get();
        appliedIds_.push_back(idOf(a));
        appliedIds_.push_back(idOf(b));
        // A pair with a null side is skipped, but its 0 is recorded, so a collider appearing there
        // later changes the id and triggers another pass.
        if (a && b && !physics.getIgnoreCollision(*a, *b)) physics.ignoreCollision(*a, *b);
    }
    appliedDropped_ = physics.ignoredPairsDropped();
    applied_ = true;
}

void CollisionIgnoreList::awake() { apply(); }

void CollisionIgnoreList::fixedUpdate() { apply(); }

void CollisionIgnoreList::visitFields(FieldVisitor& v) { v.field("pairs", pairs); }

}  // namespace lanesplit
