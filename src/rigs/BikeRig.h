#pragma once

#include <vector>

#include "bike/BikeController.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"
#include "rigs/BikeTuning.h"

namespace lanesplit {

class BoxCollider;
class LeanController;
class Rigidbody;
class Scene;
class Transform;
class WheelCollider;

// A motorbike built from its tuning: a root object with the centre-of-mass marker "CoM", box
// colliders, the bodywork, the wheel objects "coll_front_wheel" and "coll_rear_wheel" with wheel
// colliders (each with its visible wheel as its first child), the swing arm, the handlebar with
// the fork's upper and lower parts, the rigid body (with the tuning's inertia), the lean
// controller when the tuning has one and, last, the bike controller wired to all of them. The
// controller may be a subclass (a test's staged controller).
struct BikeRig {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    BikeController* controller = nullptr;
    std::vector<BoxCollider*> colliders;  // by the tuning's colliders
    WheelCollider* frontWheel = nullptr;
    WheelCollider* rearWheel = nullptr;
    GameObject* frontWheelMesh = nullptr;  // the front wheel object's first child
    GameObject* rearWheelMesh = nullptr;   // the rear wheel object's first child
    Transform* centerOfMass = nullptr;     // the marker "CoM"
    GameObject* bodywork = nullptr;
    Transform* swingArm = nullptr;
    Transform* handlebar = nullptr;
    Transform* forkUpper = nullptr;
    Transform* forkLower = nullptr;
    LeanController* balance = nullptr;  // when the tuning gives the bike one

    static constexpr const char* kFrontWheelName = "coll_front_wheel";  // the controller looks for it
    static constexpr const char* kRearWheelName = "coll_rear_wheel";

    // Builds the bike with its root at a world position, facing +z.
    template <class Controller = BikeController>
    static BikeRig build(Scene& scene, const BikeTuning& tuning, Vector3 position) {
        BikeRig rig = buildParts(scene, tuning, position);
        rig.controller = &rig.root->addComponent<Controller>([&](Controller& bike) { rig.wire(bike, tuning); });
        return rig;
    }

private:
    static BikeRig buildParts(Scene& scene, const BikeTuning& tuning, Vector3 position);
    // The controller's references to the parts and its scene values.
    void wire(BikeController& bike, const BikeTuning& tuning) const;
};

}  // namespace lanesplit
