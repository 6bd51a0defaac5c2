#pragma once

#include "platform/math/Vector3.h"
#include "rigs/MotorbikeDriveTuning.h"

namespace lanesplit {

class GameObject;
class LeanController;
class MotorbikeDrive;
class Rigidbody;
class Scene;
class Transform;
class WheelCollider;

// A motorbike driven by the outside drive, built from its tuning: the root object with the rigid
// body, the box colliders, the main body "MainBody" (bodywork, the rider's parent), the nose point
// "eventPoint", the wheel objects "coll_front_wheel" and "coll_rear_wheel" with wheel colliders
// (each with its visible wheel as first child), the lean controller (when the tuning has one) and,
// last, the MotorbikeDrive wired to them.
struct MotorbikeDriveRig {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    MotorbikeDrive* drive = nullptr;
    Transform* mainBody = nullptr;
    Transform* eventPoint = nullptr;
    WheelCollider* frontWheel = nullptr;
    WheelCollider* rearWheel = nullptr;
    LeanController* balance = nullptr;

    // Builds the bike with its root at a world position, facing +z.
    static MotorbikeDriveRig build(Scene& scene, const MotorbikeDriveTuning& tuning, Vector3 position);
};

}  // namespace lanesplit
