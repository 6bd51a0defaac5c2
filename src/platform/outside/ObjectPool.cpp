/*
 * Hands out copies made in advance. CreatePool() must run for a template before Reuse() can find
 * its instance id; Reuse() then walks the ring and shows a copy, and update() hides it again once
 * it is far enough behind the camera. Hiding leaves the ring alone, so the order of reuse doesn't
 * change.
 */
#include "platform/outside/ObjectPool.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

ObjectPool* ObjectPool::instance(Engine& engine) { return engine.singleton<ObjectPool>(); }

void ObjectPool::awake() { engine().registerSingleton(*this); }

void ObjectPool::CreatePool(const GameObject& original, int count) {
    const int identity = original.instanceId();
    // The first call fixes the size: a later one adds nothing, even if the first count was zero.
    if (queues_.contains(identity)) return;
    Queue& queue = queues_[identity];
    queue.copies.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (int i = 0; i < count; ++i) {
        GameObject& copy = scene().instantiate(original);
        copy.setActive(false);
        queue.copies.emplace_back(&copy);
    }
}

GameObject* ObjectPool::Reuse(int identity, Vector3 position, Quaternion rotation) {
    auto found = queues_.find(identity);
    if (found == queues_.end()) return nullptr;
    Queue& queue = found->second;
    // A copy destroyed by someone else is passed over; the rest keep their turn.
    for (std::size_t tried = 0; tried < queue.copies.size(); ++tried) {
        GameObject* copy = queue.copies[queue.head].get();
        // The head moves on before the null test, so a dead copy costs one try. A live copy may
        // still be active; it is then moved from where it was.
        queue.head = (queue.head + 1) % queue.copies.size();
        if (!copy) continue;
        // Posed before it is shown, so whatever starts on activation (a collider) starts in place.
        copy->transform().setPositionAndRotation(position, rotation);
        copy->setActive(true);
        return copy;
    }
    return nullptr;
}

std::vector<GameObject*> ObjectPool::copiesOf(int identity) const {
    std::vector<GameObject*> copies;
    auto found = queues_.find(identity);
    if (found == queues_.end()) return copies;
    const Queue& queue = found->second;
    for (std::size_t i = 0; i < queue.copies.size(); ++i) {
        // Entries are null where a copy was destroyed.
        copies.push_back(queue.copies[(queue.head + i) % queue.copies.size()].get());
    }
    return copies;
}

void ObjectPool::update() {
    const GameObject* camera = scene().findWithTag("MainCamera");
    if (!camera) return;
    // With the camera at z 100, copies below z 75 are hidden.
    const float hideBelowZ = camera->transform().position().z - kHideBehindCamera;
    for (auto& entry : queues_) {
        for (const Ref<GameObject>& ref : entry.second.copies) {
            GameObject* copy = ref.get();
            if (copy && copy->activeSelf() && copy->transform().position().z < hideBelowZ) copy->setActive(false);
        }
    }
}

}  // namespace lanesplit
