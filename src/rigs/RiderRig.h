#pragma once

#include <array>

#include "rigs/RiderTuning.h"

namespace lanesplit {

class Animator;
class AudioSource;
class BikeAnimation;
class GameObject;
class Rigidbody;
class Scene;
class Transform;

// A rider on a motorbike's main body: the root object (`player`, seated at the tuning's seat pose
// under the main body) with the Animator, a skeleton of bone objects under it (each with a rigid
// body, one collider, a RagDollPartMarker, and a joint to its parent bone: hinges for elbows and
// knees, cone-twists elsewhere), and the four IK target objects on the main body. The animator
// holds the riding pose and the hand and foot chains, so when it runs, hands and feet reach the
// targets.
//
// The rider starts seated as a riding rider is: bones kinematic, bone colliders off. Joint limits
// count from the riding pose, where the bones are left at build time (the joints are made from the
// bodies' poses at the first physics step). Every bone collider ignores every collider of the bike
// (`bike` and its hierarchy), so the ragdoll never fights the bike it sat on; a CollisionIgnoreList
// on the root keeps those pairs set. The joints take back the tuning's share of their drift each
// step, elbows, knees, wrists and ankles are put back within the tuning's projection distance, and
// a RagdollRest on the root lets the fallen ragdoll settle.
//
// To animate and crash the rider, put BikeAnimation on the root with addBikeAnimation: it reads the
// MotorbikeDrive on `bike`, casts the crash probe from `eventPoint`, plays `crashSound`, and needs
// a RaceDirector (with its RiderCameraRig and that rig's CurrentCamera with CameraPostEffects), a
// RaceHud and, for the third crash's interstitial, an AdmobManager in the scene.
struct RiderRig {
    GameObject* root = nullptr;
    Animator* animator = nullptr;
    std::array<Transform*, kRiderBoneCount> bones{};
    std::array<Rigidbody*, kRiderBoneCount> bodies{};
    // Children of the main body named "rightHandTarget", "leftHandTarget", "rightFootTarget",
    // "leftFootTarget"; each turned as the hand or foot is in the riding pose.
    Transform* rightHandTarget = nullptr;
    Transform* leftHandTarget = nullptr;
    Transform* rightFootTarget = nullptr;
    Transform* leftFootTarget = nullptr;

    Transform* bone(RiderBone which) const { return bones[static_cast<std::size_t>(which)]; }
    Rigidbody* body(RiderBone which) const { return bodies[static_cast<std::size_t>(which)]; }

    // Builds the rider on `mainBody` (the bike's MainBody, under `bike`, the object that carries
    // the bike's rigid body and MotorbikeDrive).
    static RiderRig build(Scene& scene, const RiderTuning& tuning, Transform& mainBody, GameObject& bike);

    // Adds BikeAnimation to the root with its scene values and references: myBike = bike, player =
    // the root, the four targets, eventPoint, crashSound, and the tuning's ikActive and RestTime.
    BikeAnimation& addBikeAnimation(const RiderTuning& tuning, Transform& bike, Transform& eventPoint,
                                    AudioSource& crashSound) const;
};

}  // namespace lanesplit
