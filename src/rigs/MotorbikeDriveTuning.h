#pragma once

#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/outside/MotorbikeDrive.h"
#include "rigs/LeanTuning.h"
#include "rigs/RigBox.h"
#include "rigs/WheelTuning.h"

namespace lanesplit {

// Everything a motorbike-drive rig is built from: scene data, every value written by the scene.
struct MotorbikeDriveTuning {
    std::string name;               // the root object's name
    std::string tag;                // the root object's tag; empty: untagged
    float mass = 0.0f;              // kg, bike and rider
    float drag = 0.0f;              // 1/s, linear damping of the body
    float angularDrag = 0.0f;       // 1/s, angular damping of the body
    Vector3 centerOfMass;           // m, root frame
    Vector3 inertiaTensor;          // kg m^2 about the centre of mass (x pitch, y yaw, z roll)
    std::vector<RigBox> colliders;  // frame, fairing and the like, in build order
    LeanTuning balance;             // the rider's balance; none when its stiffness is 0

    Vector3 frontWheelPosition;  // m, root frame (the collider's centre at full compression)
    Vector3 rearWheelPosition;   // m, root frame
    WheelTuning frontWheel;
    WheelTuning rearWheel;

    Vector3 mainBodyPosition;  // m, root frame: the main body, under which the rider sits
    Vector3 eventPoint;        // m, root frame: the nose, where a crash probe starts, looking ahead
    Color bodyworkColor;       // 0..1 per channel
    Color tyreColor;           // 0..1 per channel
    Color metalColor;          // fork, swing arm and handlebar, 0..1 per channel

    // The drive's tuning (its references are left empty: the rig sets them).
    MotorbikeDrive::BikeSetting drive;
};

}  // namespace lanesplit
