#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace lanesplit {

class Collider;
class Component;
class GameObject;
class Rigidbody;
class Transform;

// Switches a rider's ragdoll: the rigid bodies and colliders on the root and its active
// descendants are collected into lists kept from call to call (so a steady physics step allocates
// nothing), and collected anew only when the root is another one or its scene's structure changed
// since (an object reparented, a component added or removed, an object's activity changed). On:
// bodies simulated, colliders enabled; off: bodies kinematic, colliders disabled.
//
// Every component found is sorted by its class; what a class is (a rigid body, a collider or
// neither) is remembered by its type, so a call costs a pointer compare per component instead of
// the casts through each class's bases.
class RagdollSwitch {
public:
    void set(Transform& root, bool active);

private:
    enum class Kind { Other, Body, Collider };
    void collect(GameObject& object);
    Kind kindOf(Component& component);
    // A class not met before, by its casts (apart, so the common look-up stays small).
    [[gnu::noinline]] Kind learnKind(Component& component, const std::type_info* type);

    // What the lists were collected from: the root and its scene's structure count then.
    const Transform* collectedRoot_ = nullptr;
    const void* collectedScene_ = nullptr;
    std::uint64_t collectedChanges_ = 0;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    struct KnownType {
        const std::type_info* type = nullptr;
        Kind kind = Kind::Other;
    };
    std::array<KnownType, 16> known_{};
    std::size_t knownCount_ = 0;
};

}  // namespace lanesplit
