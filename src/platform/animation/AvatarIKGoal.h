#pragma once

namespace lanesplit {

// The four limb ends an animator can pin to targets.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

}  // namespace lanesplit
