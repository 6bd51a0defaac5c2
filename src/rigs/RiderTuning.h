#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/math/Vector3.h"

namespace lanesplit {

// The bones of the rider's skeleton, parents before children.
enum class RiderBone {
    Hips,
    Spine,
    Chest,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
};
inline constexpr std::size_t kRiderBoneCount = 16;

// The bone each bone hangs from; the hips hang from the rider's root.
RiderBone riderBoneParent(RiderBone bone);
bool riderBoneHasParent(RiderBone bone);

// One bone: its place, its body and the joint to its parent bone.
struct RiderBoneTuning {
    enum class Shape { Capsule, Box, Sphere };
    enum class JointKind { None, Hinge, ConeTwist, Fixed };

    std::string name;     // the bone object's name
    Vector3 position;     // m, the bone's origin in its parent's frame (the joint's pivot)
    Vector3 ridingEuler;  // degrees, the bone's local rotation in the riding pose, before IK
    float mass = 0.0f;    // kg
    Shape shape = Shape::Capsule;
    Vector3 center;  // m, collider centre in the bone's frame
    Vector3 size;    // m: box full edges; capsule (radius, height with caps, axis 0/1/2); sphere (radius, -, -)
    JointKind joint = JointKind::None;
    Vector3 axis;              // bone frame: the hinge axis or the cone's twist axis; zero: the
                               // limb's bend axis (hinge) or the bone's direction (cone) as posed
    Vector3 swingAxis;         // bone frame: the cone's first swing direction; zero: the bone's x
    float limitMin = 0.0f;     // degrees: the bone's least turn about the hinge axis from the riding pose
    float limitMax = 0.0f;     // degrees: its greatest (positive bends the limb further)
    float swingLimit1 = 0.0f;  // degrees about swingAxis (cone-twist)
    float swingLimit2 = 0.0f;  // degrees about the third axis (cone-twist)
    float twistLimit = 0.0f;   // degrees either way about axis (cone-twist)
};

// Everything a rider rig is built from: scene data, every value written by the scene.
struct RiderTuning {
    std::string name;                  // the rider root's name
    int layer = 0;                     // layer of every bone object (the bike's crash probe passes layer 9)
    float drag = 0.0f;                 // 1/s, linear damping of each bone's body
    float angularDrag = 0.0f;          // 1/s, angular damping of each bone's body
    float friction = 0.0f;             // Coulomb friction of the bone colliders, dimensionless
    int jointIterations = 0;           // solver passes over each joint per step; 0: the world's
    float jointErrorReduction = 0.0f;  // share of a joint's drift taken back per step, 0..1; 0: the world's
    // m an elbow, knee, wrist or ankle may part from its pivot on the parent bone before the bone
    // is put back after a step; 0: never put back. The ball joints (hips, spine, neck, shoulders)
    // are left to the solver: putting them back moves a whole limb, into the road if need be.
    float projectionDistance = 0.0f;
    // While a bone of the simulated ragdoll is awake and moves at least substepSpeed, the physics
    // step is split into `substeps`: a light chain hitting a wall or the road at speed holds its
    // joint limits and stays out of the road only with the solver run at a finer step. 0 keeps the
    // finer step until the ragdoll sleeps.
    int substeps = 1;
    float substepSpeed = 0.0f;  // m/s
    // Settling of the fallen ragdoll (RagdollRest): once every bone moves slower than restSpeed
    // and turns slower than restSpin, each step takes restDamping of their velocities away.
    float restSpeed = 0.0f;                              // m/s
    float restSpin = 0.0f;                               // rad/s
    float restDamping = 0.0f;                            // share per physics step, 0..1
    float sleepSpeed = 0.0f;                             // m/s: below it, settling, the ragdoll sleeps
    std::array<RiderBoneTuning, kRiderBoneCount> bones;  // in RiderBone order

    // The seat pose: the rider root's local pose under the bike's main body.
    Vector3 seatPosition;  // m, main-body frame
    Vector3 seatEuler;     // degrees, main-body frame
    // The IK target points (wrists on the grips, ankles on the pegs), in the seat's frame (the
    // rider root's seat pose); the rig puts them on the main body.
    Vector3 rightGrip;  // m, seat frame
    Vector3 leftGrip;   // m, seat frame
    Vector3 rightPeg;   // m, seat frame
    Vector3 leftPeg;    // m, seat frame
    // Where elbows and knees point while reaching, rider-root frame, for the right side (the left
    // side mirrors x).
    Vector3 elbowHint;  // direction
    Vector3 kneeHint;   // direction

    // BikeAnimation's scene values.
    bool ikActive = false;  // place hands and feet on the targets
    float restTime = 0.0f;  // s of scaled time a crash lasts before the rider is seated again
};

}  // namespace lanesplit
