/*
 * Turns a rider tuning into scene objects that serve both as an animated figure and as a ragdoll.
 * The build works in stages that lean on each other: the bone hierarchy is laid out in the riding
 * pose, inverse kinematics bends the limbs onto their targets, and only then do bodies, colliders
 * and joints go on, because the joint axes are measured from the bent limbs. The collider pairs to
 * ignore come last, when the bone colliders exist. The stages share one rig struct, filled as they
 * go, whose pointers the later helpers read; attaching the bike animation is a separate step on a
 * finished rig.
 */
#include "rigs/RiderRig.h"

#include <cmath>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/TwoBoneIk.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "rider/BikeAnimation.h"
#include "rider/CollisionIgnoreList.h"
#include "rider/RagDollPartMarker.h"
#include "rider/RagdollRest.h"

namespace lanesplit {

namespace {

using Shape = RiderBoneTuning::Shape;
using Kind = RiderBoneTuning::JointKind;

std::size_t index(RiderBone bone) { return static_cast<std::size_t>(bone); }

// Principal moments of a solid of the bone's shape and mass about its centre, kg m^2.
Vector3 inertiaOf(const RiderBoneTuning& b) {
    const float m = b.mass;
    switch (b.shape) {
        // A solid box: each axis takes the squares of the two other edges. A 14 kg chest of 0.34 x
        // 0.28 x 0.20 m gives about (0.138, 0.182, 0.226), so it turns most easily about x.
        case Shape::Box: {
            const Vector3 s = b.size;
            return {m * (s.y * s.y + s.z * s.z) / 12.0f, m * (s.x * s.x + s.z * s.z) / 12.0f,
                    m * (s.x * s.x + s.y * s.y) / 12.0f};
        }
        // Only size.x, the radius, counts. A 5.5 kg head of radius 0.11 m gives 0.4 * 5.5 * 0.0121
        // = 0.027 about each axis.
        case Shape::Sphere: {
            const float i = 0.4f * m * b.size.x * b.size.x;
            return {i, i, i};
        }
        case Shape::Capsule: {
            // As a cylinder of the capsule's radius and full height.
            const float r = b.size.x, h = b.size.y;
            // For an 8.5 kg thigh with radius 0.075 m and height 0.44 m, along is 0.024 and across
            // 0.149. With size.z = 1 the long axis is y, and the result is (0.149, 0.024, 0.149).
            const float along = 0.5f * m * r * r;
            const float across = m * (3.0f * r * r + h * h) / 12.0f;
            const int axis = static_cast<int>(b.size.z);
            return {axis == 0 ? along : across, axis == 1 ? along : across, axis == 2 ? along : across};
        }
    }
    // Reached only by a shape value outside the enum; it gives the function a result on that path
    // too.
    return Vector3::one();
}

// Gives the bone its single collider, switched off from the start to match the seated rider. The
// ignore list built later looks this collider up on each bone, so every shape has to end in one:
// the capsule case leaves the switch and is made below it.
Collider& addCollider(GameObject& object, const RiderBoneTuning& b, float friction) {
    auto off = [friction](Collider& c) {
        c.setEnabled(false);
        c.setFriction(friction);
    };
    switch (b.shape) {
        case Shape::Box:
            return object.addComponent<BoxCollider>([&](BoxCollider& c) {
                off(c);
                c.setCenter(b.center);
                c.setSize(b.size);
            });
        case Shape::Sphere:
            return object.addComponent<SphereCollider>([&](SphereCollider& c) {
                off(c);
                c.setCenter(b.center);
                c.setRadius(b.size.x);
            });
        case Shape::Capsule:
            break;
    }
    return object.addComponent<CapsuleCollider>([&](CapsuleCollider& c) {
        off(c);
        c.setCenter(b.center);
        c.setRadius(b.size.x);
        c.setHeight(b.size.y);
        c.setDirection(static_cast<int>(b.size.z));
    });
}

// Direction of a bone as posed, in its own frame: towards its child, or towards its collider's
// centre for an end bone.
Vector3 boneDirection(const RiderRig& rig, const RiderTuning& tuning, RiderBone which) {
    const Transform& bone = *rig.bone(which);
    // Takes the lowest-numbered child, so the enum's order decides which branch gives a forked
    // bone its direction. The difference of world positions is turned into the bone's own frame,
    // which makes the result independent of how the bike stands.
    for (std::size_t i = 0; i < kRiderBoneCount; ++i) {
        const auto child = static_cast<RiderBone>(i);
        if (riderBoneHasParent(child) && riderBoneParent(child) == which && i > index(which)) {
            // The first child: the spine for the hips, the neck for the chest.
            return bone.inverseTransformDirection(rig.bone(child)->position() - bone.position()).normalized();
        }
    }
    // No child was found, as for a head, hand or foot. The collider's centre must then lie off the
    // bone's origin to give a direction: (0, 0.13, 0.02) becomes about (0, 0.99, 0.15).
    return tuning.bones[index(which)].center.normalized();
}

// Removes from the hint its part along the axis, which must have unit length for the dot product
// to measure that part. With a hint within about a thousandth of parallel nothing useful is left,
// so forward takes its place: axis and hint both along x give forward, while an axis along -y
// leaves an x hint unchanged.
Vector3 perpendicularTo(Vector3 axis, Vector3 hint) {
    Vector3 p = hint - axis * Vector3::dot(hint, axis);
    if (p.sqrMagnitude() < 1e-6f) p = Vector3::forward() - axis * Vector3::dot(Vector3::forward(), axis);
    return p.normalized();
}

// Joins a bone to its parent's body. It reads world positions of the posed bones and the parent's
// entry in the rig's bodies, so it must run after the limbs are solved and the bodies are added. A
// bone without a parent, such as the hips, gets no joint.
void addJoint(const RiderRig& rig, const RiderTuning& tuning, RiderBone which) {
    const RiderBoneTuning& b = tuning.bones[index(which)];
    if (b.joint == Kind::None || !riderBoneHasParent(which)) return;
    Transform& bone = *rig.bone(which);
    Rigidbody* parentBody = rig.body(riderBoneParent(which));
    if (b.joint == Kind::Fixed) {
        bone.gameObject().addComponent<FixedJoint>([&](FixedJoint& j) {
            j.connectedBody = parentBody;
            j.solverIterations = tuning.jointIterations;
            j.errorReduction = tuning.jointErrorReduction;
            // A distance of 0 switches projection off altogether instead of asking for a perfect
            // fit.
            j.enableProjection = tuning.projectionDistance > 0.0f;
            j.projectionDistance = tuning.projectionDistance;
        });
        return;
    }
    if (b.joint == Kind::Hinge) {
        // Without a tuned axis, the hinge is the normal of the plane through the upper and lower
        // limb. The order upper, then lower makes a positive turn bend the limb further, which the
        // signs of the limits rely on. The limb must be bent as posed, since a straight one has no
        // such plane. In the reference crouch the shoulder is 0.48 m from the grip and the arm
        // 0.29 + 0.26 = 0.55 m long, so the elbow is bent by about 57 degrees, and its lower limit
        // of -55 stops it just short of straight.
        Vector3 axis = b.axis;
        if (axis.sqrMagnitude() == 0.0f) {
            const Vector3 upper = bone.position() - rig.bone(riderBoneParent(which))->position();
            const Vector3 lower = bone.transformDirection(boneDirection(rig, tuning, which));
            axis = bone.inverseTransformDirection(Vector3::cross(upper, lower)).normalized();
        }
        bone.gameObject().addComponent<HingeJoint>([&](HingeJoint& j) {
            j.connectedBody = parentBody;
            j.solverIterations = tuning.jointIterations;
            j.errorReduction = tuning.jointErrorReduction;
            j.enableProjection = tuning.projectionDistance > 0.0f;
            j.projectionDistance = tuning.projectionDistance;
            j.axis = axis;
            j.useLimits = true;
            // The hinge's angle is this bone's turn against its parent about the axis: the bone's range.
            j.limits.min = b.limitMin;
            j.limits.max = b.limitMax;
        });
        return;
    }
    // The twist axis must have unit length here, because the next line projects the swing
    // direction against it. That projection keeps the two axes at right angles even when the tuned
    // swing axis is slanted.
    const Vector3 axis = b.axis.sqrMagnitude() > 0.0f ? b.axis.normalized() : boneDirection(rig, tuning, which);
    const Vector3 swing = perpendicularTo(axis, b.swingAxis.sqrMagnitude() > 0.0f ? b.swingAxis : Vector3::right());
    bone.gameObject().addComponent<ConeTwistJoint>([&](ConeTwistJoint& j) {
        j.connectedBody = parentBody;
        j.solverIterations = tuning.jointIterations;
        j.errorReduction = tuning.jointErrorReduction;
        j.axis = axis;
        j.swingAxis = swing;
        j.swingLimit1 = b.swingLimit1;
        j.swingLimit2 = b.swingLimit2;
        j.twistLimit = b.twistLimit;
    });
}

// Makes a target beside the rider's root, not under it, so moving the root or the bones leaves it
// in place on the bike. The offset is turned by the seat rotation before the seat position is
// added: a level seat at (0, 0.5, 0) puts a grip of (0.28, 0.30, 0.78) at (0.28, 0.80, 0.78).
Transform& target(Scene& scene, const char* name, Transform& mainBody, Vector3 seatPosition, Quaternion seatRotation,
                  Vector3 offset) {
    Transform& t = scene.createObject(name, &mainBody).transform();
    t.setLocalPosition(seatPosition + seatRotation * offset);
    t.setLocalRotation(seatRotation);
    return t;
}

// Walks up from the object and counts the root itself as part of the rider. The rider hangs under
// the bike, so a search of the bike for colliders also meets the bones; without this test every
// bone would be set to ignore all the others.
bool partOfRider(const RiderRig& rig, const GameObject& object) {
    for (const Transform* at = &object.transform(); at; at = at->parent()) {
        if (at == &rig.root->transform()) return true;
    }
    return false;
}

}  // namespace

RiderRig RiderRig::build(Scene& scene, const RiderTuning& tuning, Transform& mainBody, GameObject& bike) {
    RiderRig rig;
    GameObject& root = scene.createObject(tuning.name, &mainBody);
    rig.root = &root;
    root.setLayer(tuning.layer);
    const Quaternion seatRotation = Quaternion::euler(tuning.seatEuler);
    root.transform().setLocalPosition(tuning.seatPosition);
    root.transform().setLocalRotation(seatRotation);

    std::vector<Animator::BonePose> pose;
    // One pass is enough because parents come before children in the enum: a bone's parent is
    // already in the rig when the bone is created under it.
    for (std::size_t i = 0; i < kRiderBoneCount; ++i) {
        const auto which = static_cast<RiderBone>(i);
        const RiderBoneTuning& b = tuning.bones[i];
        Transform* parent = riderBoneHasParent(which) ? rig.bone(riderBoneParent(which)) : &root.transform();
        GameObject& object = scene.createObject(b.name, parent);
        object.setLayer(tuning.layer);
        object.transform().setLocalPosition(b.position);
        object.transform().setLocalRotation(Quaternion::euler(b.ridingEuler));
        rig.bones[i] = &object.transform();
        // Records the pose before the limbs are bent below, so the animator gets the tuned angles
        // and reaches for the targets from there.
        pose.push_back({&object.transform(), b.position, object.transform().localRotation()});
    }

    rig.rightHandTarget =
        &target(scene, "rightHandTarget", mainBody, tuning.seatPosition, seatRotation, tuning.rightGrip);
    rig.leftHandTarget = &target(scene, "leftHandTarget", mainBody, tuning.seatPosition, seatRotation, tuning.leftGrip);
    rig.rightFootTarget =
        &target(scene, "rightFootTarget", mainBody, tuning.seatPosition, seatRotation, tuning.rightPeg);
    rig.leftFootTarget = &target(scene, "leftFootTarget", mainBody, tuning.seatPosition, seatRotation, tuning.leftPeg);

    // Hints are tuned for the right side. Flipping x turns an elbow hint of (0.5, -0.8, -0.3) into
    // (-0.5, -0.8, -0.3) for the left arm, so both elbows point outwards.
    const Vector3 mirror(-1.0f, 1.0f, 1.0f);
    struct Limb {
        AvatarIKGoal goal;
        RiderBone upper, lower, end;
        Transform* target;
        Vector3 hint;
    };
    const Limb limbs[] = {
        {AvatarIKGoal::RightHand, RiderBone::RightUpperArm, RiderBone::RightLowerArm, RiderBone::RightHand,
         rig.rightHandTarget, tuning.elbowHint},
        {AvatarIKGoal::LeftHand, RiderBone::LeftUpperArm, RiderBone::LeftLowerArm, RiderBone::LeftHand,
         rig.leftHandTarget, Vector3::scale(tuning.elbowHint, mirror)},
        {AvatarIKGoal::RightFoot, RiderBone::RightUpperLeg, RiderBone::RightLowerLeg, RiderBone::RightFoot,
         rig.rightFootTarget, tuning.kneeHint},
        {AvatarIKGoal::LeftFoot, RiderBone::LeftUpperLeg, RiderBone::LeftLowerLeg, RiderBone::LeftFoot,
         rig.leftFootTarget, Vector3::scale(tuning.kneeHint, mirror)},
    };
    rig.animator = &root.addComponent<Animator>([&](Animator& animator) {
        animator.setPose(pose);
        for (const Limb& limb : limbs) {
            animator.setChain(limb.goal, {rig.bone(limb.upper), rig.bone(limb.lower), rig.bone(limb.end), limb.hint});
        }
    });
    // The riding pose as the animator will hold it: each limb reaching its target, and each target
    // turned as its hand or foot then is, so full rotation weight keeps it.
    for (const Limb& limb : limbs) {
        // The chain given to the animator keeps its hint in the root's frame, while here the hint
        // is turned into world space to go with the target's world position.
        TwoBoneIk::solve(*rig.bone(limb.upper), *rig.bone(limb.lower), *rig.bone(limb.end), limb.target->position(),
                         Quaternion::identity(), 1.0f, 0.0f, root.transform().transformDirection(limb.hint));
        // Replaces the seat rotation the target was created with. It has to follow the solve,
        // which changes the rotation of the hand or foot by turning the bones above it.
        limb.target->setRotation(rig.bone(limb.end)->rotation());
    }

    for (std::size_t i = 0; i < kRiderBoneCount; ++i) {
        const RiderBoneTuning& b = tuning.bones[i];
        GameObject& object = rig.bones[i]->gameObject();
        rig.bodies[i] = &object.addComponent<Rigidbody>([&](Rigidbody& body) {
            body.setIsKinematic(true);
            body.setMass(b.mass);
            body.setDrag(tuning.drag);
            body.setAngularDrag(tuning.angularDrag);
            body.setSubsteps(tuning.substeps);
            body.setSubstepSpeed(tuning.substepSpeed);
            // Mass centre and inertia are set by hand from the tuning and do not depend on the
            // disabled colliders. The two belong together: the inertia is worked out about the
            // shape's centre, which is the point set here.
            body.setCenterOfMass(b.center);
            body.setInertiaTensor(inertiaOf(b));
        });
        addCollider(object, b, tuning.friction);
        object.addComponent<RagDollPartMarker>([&](RagDollPartMarker& m) { m.ROOT = i == index(RiderBone::Hips); });
    }
    for (std::size_t i = 0; i < kRiderBoneCount; ++i) addJoint(rig, tuning, static_cast<RiderBone>(i));

    // The ragdoll never meets the bike it sat on, nor do bones next-but-one to each other (siblings,
    // grandparent and grandchild), which touch in a crouch. The list sets the pairs again after
    // each seating has switched the bone colliders off (which drops their ignored pairs).
    std::vector<CollisionIgnoreList::Pair> ignored;
    // A snapshot of the bike as it is now: a collider added to it after the build is not in the
    // ignored pairs.
    std::vector<Collider*> bikeColliders;
    for (Collider* c : bike.getComponentsInChildren<Collider>(true)) {
        if (!partOfRider(rig, c->gameObject())) bikeColliders.push_back(c);
    }
    auto colliderOf = [&](std::size_t i) { return rig.bones[i]->gameObject().getComponent<Collider>(); };
    for (std::size_t i = 0; i < kRiderBoneCount; ++i) {
        Collider& own = *colliderOf(i);
        for (Collider* c : bikeColliders) ignored.push_back({&own, c});
        const auto a = static_cast<RiderBone>(i);
        // Starting at i + 1 visits each pair once and never pairs a bone with itself.
        for (std::size_t k = i + 1; k < kRiderBoneCount; ++k) {
            const auto b = static_cast<RiderBone>(k);
            // Siblings share a parent, such as the two thighs under the hips.
            const bool siblings =
                riderBoneHasParent(a) && riderBoneHasParent(b) && riderBoneParent(a) == riderBoneParent(b);
            // Testing only whether a is b's grandparent is enough, because a has the lower index
            // and parents come before children. An upper arm and its hand are such a pair; a bone
            // and its direct parent match neither test and are not added.
            const bool skipOne = riderBoneHasParent(b) && riderBoneHasParent(riderBoneParent(b)) &&
                                 riderBoneParent(riderBoneParent(b)) == a;
            if (siblings || skipOne) ignored.push_back({&own, colliderOf(k)});
        }
    }
    root.addComponent<CollisionIgnoreList>([&](CollisionIgnoreList& list) { list.pairs = std::move(ignored); });
    root.addComponent<RagdollRest>([&](RagdollRest& rest) {
        rest.bodies.assign(rig.bodies.begin(), rig.bodies.end());
        rest.restSpeed = tuning.restSpeed;
        rest.restSpin = tuning.restSpin;
        rest.restDamping = tuning.restDamping;
        rest.sleepSpeed = tuning.sleepSpeed;
    });
    return rig;
}

// Needs a rig that has been built, since it uses the root and the four targets. The animation
// keeps the addresses of the bike, event point and sound, so these must outlive it. Each call adds
// another component, so call it once per rider.
BikeAnimation& RiderRig::addBikeAnimation(const RiderTuning& tuning, Transform& bike, Transform& eventPoint,
                                          AudioSource& crashSound) const {
    return root->addComponent<BikeAnimation>([&](BikeAnimation& a) {
        a.ikActive = tuning.ikActive;
        a.RestTime = tuning.restTime;
        a.IKPoints.rightHand = rightHandTarget;
        a.IKPoints.leftHand = leftHandTarget;
        a.IKPoints.rightFoot = rightFootTarget;
        a.IKPoints.leftFoot = leftFootTarget;
        a.myBike = &bike;
        a.player = &root->transform();
        a.eventPoint = &eventPoint;
        a.crashSound = &crashSound;
    });
}

}  // namespace lanesplit
