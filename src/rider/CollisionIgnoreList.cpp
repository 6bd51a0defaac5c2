/*
 * Runs one stateless pass over the pairs at creation and again in every physics step.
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
    for (const Pair& pair : pairs) {
        Collider* a = pair.first.get();
        Collider* b = pair.second.get();
        // A pair with an empty end is skipped; asking first spares pairs that still hold a
        // repeated call.
        if (a && b && !physics.getIgnoreCollision(*a, *b)) physics.ignoreCollision(*a, *b);
    }
}

void CollisionIgnoreList::awake() { apply(); }

void CollisionIgnoreList::fixedUpdate() { apply(); }

void CollisionIgnoreList::visitFields(FieldVisitor& v) { v.field("pairs", pairs); }

}  // namespace lanesplit
