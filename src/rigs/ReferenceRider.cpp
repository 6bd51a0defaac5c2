#include "rigs/ReferenceRider.h"

namespace lanesplit {

namespace {

using Shape = RiderBoneTuning::Shape;
using Kind = RiderBoneTuning::JointKind;

// Sets place, body and shape only. The joint kind stays None until a wrapper changes it, and both
// joint axes stay zero, which makes the rig derive them from the posed skeleton.
RiderBoneTuning bone(const char* name, Vector3 position, Vector3 ridingEuler, float mass, Shape shape, Vector3 center,
                     Vector3 size) {
    RiderBoneTuning b;
    b.name = name;
    b.position = position;
    b.ridingEuler = ridingEuler;
    b.mass = mass;
    b.shape = shape;
    b.center = center;
    b.size = size;
    return b;
}

// Limits are degrees from the riding pose, not from a straight limb.
RiderBoneTuning hinge(RiderBoneTuning b, float limitMin, float limitMax) {
    b.joint = Kind::Hinge;
    b.limitMin = limitMin;
    b.limitMax = limitMax;
    return b;
}

RiderBoneTuning fixed(RiderBoneTuning b) {
    b.joint = Kind::Fixed;
    return b;
}

RiderBoneTuning cone(RiderBoneTuning b, float swing1, float swing2, float twist) {
    b.joint = Kind::ConeTwist;
    b.swingLimit1 = swing1;
    b.swingLimit2 = swing2;
    b.twistLimit = twist;
    return b;
}

// One arm or leg; `side` is -1 for the left, +1 for the right.
void limbs(RiderTuning& t, float side) {
    // The side changes the names and slots, and mirrors the x of the shoulder and hip pivots; the
    // other numbers are shared.
    const bool left = side < 0.0f;
    auto at = [&](RiderBone b) -> RiderBoneTuning& { return t.bones[static_cast<std::size_t>(b)]; };
    // Arms: shoulder to elbow 0.29 m, elbow to wrist 0.26 m; the wrist to the knuckles 0.17 m.
    at(left ? RiderBone::LeftUpperArm : RiderBone::RightUpperArm) =
        cone(bone(left ? "LeftUpperArm" : "RightUpperArm", {0.20f * side, 0.25f, 0.0f}, {-95.0f, 0.0f, 0.0f}, 2.2f,
                  Shape::Capsule, {0.0f, -0.14f, 0.0f}, {0.045f, 0.28f, 1.0f}),
             60.0f, 50.0f, 35.0f);
    // Trunk 45, upper arm -95 and forearm -40 add up to -90 degrees about x, so the forearm, which
    // runs along its own -y, points straight ahead before IK.
    at(left ? RiderBone::LeftLowerArm : RiderBone::RightLowerArm) =
        hinge(bone(left ? "LeftLowerArm" : "RightLowerArm", {0.0f, -0.29f, 0.0f}, {-40.0f, 0.0f, 0.0f}, 1.5f,
                   Shape::Capsule, {0.0f, -0.13f, 0.0f}, {0.04f, 0.25f, 1.0f}),
              -55.0f, 75.0f);
    at(left ? RiderBone::LeftHand : RiderBone::RightHand) =
        fixed(bone(left ? "LeftHand" : "RightHand", {0.0f, -0.26f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.5f, Shape::Box,
                   {0.0f, -0.08f, 0.0f}, {0.05f, 0.16f, 0.09f}));
    // Legs: hip to knee 0.44 m, knee to ankle 0.43 m; the booted foot 0.25 m long and 0.1 m high.
    // Wrists and ankles are held stiff: light ends on loose joints only jitter.
    at(left ? RiderBone::LeftUpperLeg : RiderBone::RightUpperLeg) =
        cone(bone(left ? "LeftUpperLeg" : "RightUpperLeg", {0.10f * side, -0.02f, 0.0f}, {-100.0f, 0.0f, 0.0f}, 8.5f,
                  Shape::Capsule, {0.0f, -0.22f, 0.0f}, {0.075f, 0.44f, 1.0f}),
             45.0f, 30.0f, 20.0f);
    // Hips 30, thigh -100 and shin 110 add up to 40 degrees, so before IK the shin slopes down and
    // back.
    at(left ? RiderBone::LeftLowerLeg : RiderBone::RightLowerLeg) =
        hinge(bone(left ? "LeftLowerLeg" : "RightLowerLeg", {0.0f, -0.44f, 0.0f}, {110.0f, 0.0f, 0.0f}, 3.7f,
                   Shape::Capsule, {0.0f, -0.215f, 0.0f}, {0.055f, 0.43f, 1.0f}),
              -100.0f, 30.0f);
    at(left ? RiderBone::LeftFoot : RiderBone::RightFoot) =
        fixed(bone(left ? "LeftFoot" : "RightFoot", {0.0f, -0.43f, 0.0f}, {-20.0f, 0.0f, 0.0f}, 1.2f, Shape::Box,
                   {0.0f, -0.05f, 0.07f}, {0.09f, 0.10f, 0.25f}));
}

}  // namespace

RiderTuning referenceRiderTuning() {
    RiderTuning t;
    t.name = "player";
    t.layer = 9;
    t.drag = 0.2f;
    t.angularDrag = 3.0f;
    t.friction = 0.8f;
    t.jointIterations = 20;
    t.jointErrorReduction = 0.5f;
    t.projectionDistance = 0.01f;
    t.substeps = 16;
    // m/s: the finer step lasts until the ragdoll sleeps. Dropped back to single steps as it
    // settles, the chain goes soft: a fixed wrist or ankle on a limb lying on the road pushes its
    // hand or foot several centimetres into it, jittering, and the ragdoll never comes to rest.
    t.substepSpeed = 0.0f;
    t.restSpeed = 0.8f;
    t.restSpin = 6.0f;
    t.restDamping = 0.5f;
    t.sleepSpeed = 0.1f;  // m/s
    auto at = [&](RiderBone b) -> RiderBoneTuning& { return t.bones[static_cast<std::size_t>(b)]; };
    // The trunk leans 45 degrees forward: hips 30, spine 10 more, chest 5 more; the head looks ahead.
    at(RiderBone::Hips) = bone("Hips", {0.0f, 0.10f, 0.0f}, {30.0f, 0.0f, 0.0f}, 11.0f, Shape::Capsule,
                               {0.0f, 0.02f, 0.0f}, {0.11f, 0.36f, 0.0f});
    at(RiderBone::Spine) = cone(bone("Spine", {0.0f, 0.12f, 0.0f}, {10.0f, 0.0f, 0.0f}, 9.0f, Shape::Capsule,
                                     {0.0f, 0.10f, 0.0f}, {0.10f, 0.32f, 0.0f}),
                                25.0f, 20.0f, 15.0f);
    at(RiderBone::Chest) = cone(bone("Chest", {0.0f, 0.20f, 0.0f}, {5.0f, 0.0f, 0.0f}, 14.0f, Shape::Box,
                                     {0.0f, 0.14f, 0.0f}, {0.34f, 0.28f, 0.20f}),
                                20.0f, 15.0f, 15.0f);
    at(RiderBone::Head) = cone(bone("Head", {0.0f, 0.30f, 0.0f}, {-35.0f, 0.0f, 0.0f}, 5.5f, Shape::Sphere,
                                    {0.0f, 0.13f, 0.02f}, {0.11f, 0.0f, 0.0f}),
                               35.0f, 30.0f, 35.0f);
    limbs(t, -1.0f);
    limbs(t, 1.0f);
    t.seatPosition = Vector3(0.0f, 0.0f, 0.0f);
    t.seatEuler = Vector3(0.0f, 0.0f, 0.0f);
    t.rightGrip = Vector3(0.28f, 0.30f, 0.78f);
    t.leftGrip = Vector3(-0.28f, 0.30f, 0.78f);
    t.rightPeg = Vector3(0.20f, -0.40f, -0.10f);
    t.leftPeg = Vector3(-0.20f, -0.40f, -0.10f);
    t.elbowHint = Vector3(0.5f, -0.8f, -0.3f);
    t.kneeHint = Vector3(0.15f, 0.2f, 1.0f);
    t.ikActive = true;
    t.restTime = 5.0f;
    return t;
}

}  // namespace lanesplit
