#pragma once

#include "platform/scene/Component.h"

namespace lanesplit {

// Asks the engine, when it is created, to combine the meshes of its object and all of its
// descendants for static batching.
class AutoBatch : public ComponentOf<AutoBatch> {
public:
    void awake() override;
};

}  // namespace lanesplit
