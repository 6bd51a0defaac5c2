/*
 * Defines the skeleton's tree through two lookups that the rig builder uses to parent bones,
 * choose joint partners and find neighbouring colliders.
 */
#include "rigs/RiderTuning.h"

namespace lanesplit {

// Repeated calls climb to the hips: left hand, lower arm, upper arm, chest, spine, hips. They then
// stay there, so a climbing loop needs riderBoneHasParent to stop it.
RiderBone riderBoneParent(RiderBone bone) {
    switch (bone) {
        case RiderBone::Hips:  // the root is its own parent
        case RiderBone::Spine:
            return RiderBone::Hips;
        case RiderBone::Chest:
            return RiderBone::Spine;
        case RiderBone::Head:
        case RiderBone::LeftUpperArm:
            return RiderBone::Chest;
        case RiderBone::LeftLowerArm:
            return RiderBone::LeftUpperArm;
        case RiderBone::LeftHand:
            return RiderBone::LeftLowerArm;
        case RiderBone::RightUpperArm:
            return RiderBone::Chest;
        case RiderBone::RightLowerArm:
            return RiderBone::RightUpperArm;
        case RiderBone::RightHand:
            return RiderBone::RightLowerArm;
        case RiderBone::LeftUpperLeg:
            return RiderBone::Hips;
        case RiderBone::LeftLowerLeg:
            return RiderBone::LeftUpperLeg;
        case RiderBone::LeftFoot:
            return RiderBone::LeftLowerLeg;
        case RiderBone::RightUpperLeg:
            return RiderBone::Hips;
        case RiderBone::RightLowerLeg:
            return RiderBone::RightUpperLeg;
        case RiderBone::RightFoot:
            return RiderBone::RightLowerLeg;
    }
    // Reached only by a value outside the enum.
    return RiderBone::Hips;
}

// Tells the hips' answer from a real parent; check it before using riderBoneParent.
bool riderBoneHasParent(RiderBone bone) { return bone != RiderBone::Hips; }

}  // namespace lanesplit
