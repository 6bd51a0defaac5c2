#pragma once

#include <unordered_map>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Engine;

// Keeps deactivated copies of templates, one queue per template identity (its instance id), and
// recycles them in turn. Every frame it hides the copies that have fallen behind the main camera.
class ObjectPool : public ComponentOf<ObjectPool> {
public:
    // Copies further than this behind the object tagged "MainCamera" along world z are hidden.
    static constexpr float kHideBehindCamera = 25.0f;  // units

    // The scene's pool, or none.
    static ObjectPool* instance(Engine& engine);

    // Makes a queue of `count` deactivated copies of `original`, unless its identity has one.
    void CreatePool(const GameObject& original, int count);
    // Takes the copy at the head of the identity's queue, activates it at the given world pose and
    // puts it at the tail. Returns the copy, or none when the identity has no live copy.
    GameObject* Reuse(int identity, Vector3 position, Quaternion rotation);

    // The copies of an identity in queue order, head first (empty for an unknown identity).
    std::vector<GameObject*> copiesOf(int identity) const;

    void awake() override;
    void update() override;

private:
    // A ring over the copies made once: the head index moves on instead of reordering.
    struct Queue {
        std::vector<Ref<GameObject>> copies;
        std::size_t head = 0;
    };

    std::unordered_map<int, Queue> queues_;
};

}  // namespace lanesplit
