#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

class Transform;

// Bends a limb of two bones (upper -> lower -> end, each the child of the one before) so that the
// end reaches a goal: the upper bone aims the middle joint (elbow, knee) so that it points along
// a bend hint, the lower bone aims at the goal, and the end turns to the goal's rotation. A goal
// out of reach leaves the limb stretched towards it. Weights blend from the pose as it was (0)
// to the goal (1).
class TwoBoneIk {
public:
    static void solve(Transform& upper, Transform& lower, Transform& end, Vector3 goalPosition, Quaternion goalRotation,
                      float positionWeight, float rotationWeight, Vector3 bendHint);
};

}  // namespace lanesplit
