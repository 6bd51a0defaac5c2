#pragma once

#include <string>
#include <vector>

#include "platform/math/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "rigs/LeanTuning.h"
#include "rigs/RigBox.h"
#include "rigs/WheelTuning.h"

namespace lanesplit {

// Everything a bike rig is built from: scene data, every value written by the scene. The last
// group are the bike controller's own scene values, by its field names.
struct BikeTuning {
    std::string name;               // the root object's name
    std::string tag;                // the root object's tag; empty: untagged
    float mass = 0.0f;              // kg, bike and rider
    float drag = 0.0f;              // 1/s, linear damping of the body
    float angularDrag = 0.0f;       // 1/s, angular damping of the body
    std::vector<RigBox> colliders;  // frame, fairing and the like, in build order
    // Principal moments about the centre of mass along the root's axes (x pitch, y yaw, z roll),
    // kg m^2; zero: what the colliders and the mass give.
    Vector3 inertiaTensor;
    LeanTuning balance;  // what keeps the bike up; none when its stiffness is 0

    Vector3 frontWheelPosition;  // m, root frame (the collider's centre at full compression)
    Vector3 rearWheelPosition;   // m, root frame
    WheelTuning frontWheel;
    WheelTuning rearWheel;
    // The front tyre's nose as a solid: a ball of this radius inside the front tyre, touching
    // the tyre's front at axle height (the wheel's centre at full compression), on the object
    // "front tyre" under the root. A wall meets the bike there first, below its centre of mass, as
    // it meets a real one; the ball stays clear of the road short of a crash. It has no friction:
    // the tyre rolls on what it presses against. 0: none.
    float frontTyreNose = 0.0f;  // m

    // Visible parts. Bodywork, swing arm and handlebar in the root frame; the fork's upper and
    // lower parts in the handlebar's frame.
    Vector3 bodyworkPosition;   // m
    Vector3 swingArmPosition;   // m, the swing arm's pivot
    Vector3 handlebarPosition;  // m, the steering axis
    Vector3 forkUpperPosition;  // m
    Vector3 forkLowerPosition;  // m, the sliding part the front suspension moves
    Color bodyworkColor;        // 0..1 per channel
    Color metalColor;           // swing arm, handlebar and fork, 0..1 per channel
    Color tyreColor;            // each wheel gets a material of its own, 0..1 per channel

    float crashAngle01 = 0.0f;     // degrees: roll crash window from (local Euler z)
    float crashAngle02 = 0.0f;     // degrees: roll crash window to
    float crashAngle03 = 0.0f;     // degrees: pitch crash window from (local Euler x)
    float crashAngle04 = 0.0f;     // degrees: pitch crash window to
    float normalCoM = 0.0f;        // m, centre-of-mass marker height while riding (local y)
    float CoMWhenCrahsed = 0.0f;   // m, marker height after a crash (local y)
    float frontBrakePower = 0.0f;  // N m / 30: front brake torque at full brake
    float EngineTorque = 0.0f;     // N m / 20: rear motor torque at full throttle
    float airRes = 0.0f;           // 1/s: drag = |v| / (210 m/s) x this
    float MaxEngineRPM = 0.0f;     // rpm: up-shift search
    float EngineRedline = 0.0f;    // rpm: reads the maximum above it
    float MinEngineRPM = 0.0f;     // rpm: down-shift search
    std::vector<float> GearRatio;  // wheel-to-engine ratios, lowest gear first
    // Steer limit keys (time km/h, value degrees); empty: the controller's own curve.
    std::vector<Keyframe> wheelbarRestrictCurve;
};

}  // namespace lanesplit
