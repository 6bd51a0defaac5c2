#pragma once

#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "rigs/PedalBikeTuning.h"

namespace lanesplit {

class GameObject;
class LeanController;
class PedalBikeBody;
class PedalBikeCrash;
class PedalBikeInput;
class PedalManager;
class Rigidbody;
class Scene;
class WheelCollider;

// A pedal bike built from its tuning: a root object (at the bottom bracket) with the frame and
// rider colliders, the wheel objects "rear wheel" and "front wheel" with wheel colliders (each
// with its visible wheel), the crank with its two pedals, the rigid body, the balance, the rider's
// input, the crash controller, the bike and, last, the crank animation.
struct PedalBikeRig {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    LeanController* balance = nullptr;
    WheelCollider* rearWheel = nullptr;
    WheelCollider* frontWheel = nullptr;
    PedalBikeInput* input = nullptr;
    PedalBikeCrash* crash = nullptr;
    PedalBikeBody* bike = nullptr;
    PedalManager* pedals = nullptr;
    GameObject* crank = nullptr;
    std::vector<GameObject*> pedalObjects;

    static PedalBikeRig build(Scene& scene, const PedalBikeTuning& tuning, Vector3 position,
                              Quaternion rotation = Quaternion::identity());
};

}  // namespace lanesplit
