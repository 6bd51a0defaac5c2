#pragma once

#include "platform/engine/SceneRegistry.h"

namespace lanesplit {

// Registers every scene the program ships with.
void registerBuiltInScenes(SceneRegistry& registry);

}  // namespace lanesplit
