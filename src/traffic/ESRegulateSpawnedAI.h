#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

class ESSpawnManager;

// Carries references to the player and the spawn manager and a list of stored car positions for
// scenes that keep one; its handlers do nothing.
class ESRegulateSpawnedAI : public ComponentOf<ESRegulateSpawnedAI> {
public:
    Ref<Transform> player;
    Ref<ESSpawnManager> spawnmanager;
    std::vector<Vector3> AI_Stored_pos;  // m, world positions

    void start() override {}
    void update() override {}
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
