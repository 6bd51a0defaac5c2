#pragma once

#include "platform/scene/Component.h"

namespace lanesplit {

// The outside motorbike drive on the player's bike. The camera sound switch only looks for its
// presence on the race director's player; the drive's state joins here as the rider components
// come to read it.
class MotorbikeDrive : public ComponentOf<MotorbikeDrive> {};

}  // namespace lanesplit
