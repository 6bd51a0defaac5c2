#pragma once

#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "rigs/CarTuning.h"

namespace lanesplit {

class BoxCollider;
class GameObject;
class Light;
class MeshRenderer;
class Rigidbody;
class Scene;
class Transform;
class WheelCollider;

// A car built from its tuning: a root object with a rigid body, box colliders and sensor
// triggers, wheel objects with wheel colliders (each with its visible model as its first child
// when the tuning names a wheel mesh), an optional body model and brake lights. The handles point
// at the parts; the rig knows nothing of what drives the car.
struct CarRig {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    std::vector<BoxCollider*> colliders;          // by the tuning's colliders
    std::vector<WheelCollider*> wheels;           // by the tuning's wheels
    std::vector<Transform*> wheelMeshes;          // by the tuning's wheels; empty without a wheel mesh
    std::vector<WheelCollider*> frontWheels;      // the front wheels, in tuning order
    std::vector<WheelCollider*> rearWheels;       // the rear wheels, in tuning order
    std::vector<Transform*> frontWheelMeshes;     // by index of frontWheels; empty without a wheel mesh
    std::vector<Transform*> rearWheelMeshes;      // by index of rearWheels; empty without a wheel mesh
    MeshRenderer* bodyRenderer = nullptr;         // null without a body mesh
    std::vector<Light*> brakeLights;              // by the tuning's brake lights
    std::vector<MeshRenderer*> brakeLightLenses;  // by the tuning's brake lights; null without a lens

    // Builds the car at a world pose, under `parent` when one is given.
    static CarRig build(Scene& scene, const CarTuning& tuning, Vector3 position,
                        Quaternion rotation = Quaternion::identity(), Transform* parent = nullptr);
};

}  // namespace lanesplit
