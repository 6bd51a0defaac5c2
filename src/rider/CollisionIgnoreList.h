#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Collider;

// Keeps pairs of colliders from touching. The physics world forgets a collider's ignored pairs
// whenever it is switched off (as a ragdoll's are each time the rider is seated again), so every
// physics step the missing pairs are set again, before the step that could let them meet.
class CollisionIgnoreList : public ComponentOf<CollisionIgnoreList> {
public:
    struct Pair {
        Ref<Collider> first;
        Ref<Collider> second;
        void visitFields(FieldVisitor& v);
    };
    std::vector<Pair> pairs;

    // Sets every pair that is not ignored now.
    void apply();

    void awake() override;
    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    // The pairs' collider instance ids (0 for none) when they were last all set, and the world's
    // count of dropped pairs then: while both stand every pair is still set, with no look-ups.
    std::vector<int> appliedIds_;
    std::uint64_t appliedDropped_ = 0;
    bool applied_ = false;
};

}  // namespace lanesplit
