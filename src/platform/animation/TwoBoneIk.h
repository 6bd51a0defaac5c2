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

    // The same bend worked out from the world pose of the upper bone's parent and the three bones'
    // local poses, writing each bone's local rotation once: no world pose of the limb is read or
    // refreshed in between. The limb's bones must have unit scale (parent included).
    static void solveFromParent(Vector3 parentPosition, Quaternion parentRotation, Transform& upper, Transform& lower,
                                Transform& end, Vector3 goalPosition, Quaternion goalRotation, float positionWeight,
                                float rotationWeight, Vector3 bendHint);
    // Where the end is, in the world, by the same parent pose and local poses.
    static void endPose(Vector3 parentPosition, Quaternion parentRotation, const Transform& upper,
                        const Transform& lower, const Transform& end, Vector3& position, Quaternion& rotation);
};

}  // namespace lanesplit
