#pragma once

#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "rigs/LeanTuning.h"
#include "rigs/RigBox.h"
#include "rigs/WheelTuning.h"

namespace lanesplit {

// Everything a pedal-bike rig is built from: scene data, every value written by the scene.
struct PedalBikeTuning {
    std::string name;               // the root object's name
    std::string tag;                // the root object's tag; empty: untagged
    float mass = 0.0f;              // kg, bike and rider
    Vector3 centerOfMass;           // m, root frame (the root sits at the bottom bracket)
    Vector3 inertiaTensor;          // kg m^2 about the centre of mass (x pitch, y yaw, z roll)
    float angularDrag = 0.0f;       // 1/s
    std::vector<RigBox> colliders;  // frame and rider
    LeanTuning balance;             // the rider's balance

    Vector3 rearWheelPosition;   // m, root frame (the collider's centre at full compression)
    Vector3 frontWheelPosition;  // m, root frame
    WheelTuning rearWheel;
    WheelTuning frontWheel;

    // The pedal bike's drive (PedalBikeBody's fields of the same names).
    std::vector<float> gearRatios;     // rear-wheel turns per crank turn, lowest gear first
    float maxCrankTorque = 0.0f;       // N m at the crank from standstill
    float riderPower = 0.0f;           // W
    float maxCadence = 0.0f;           // crank rpm
    float shiftUpCadence = 0.0f;       // crank rpm
    float shiftDownCadence = 0.0f;     // crank rpm
    float shiftInterval = 0.0f;        // s
    float brakeTorque = 0.0f;          // N m per wheel
    float maxSteerAngle = 0.0f;        // degrees
    float highSpeedSteerAngle = 0.0f;  // degrees
    float steerLimitSpeed = 0.0f;      // m/s
    float dragArea = 0.0f;             // m^2

    float crashAngle = 0.0f;  // degrees from upright that count as fallen
    float crashSpeed = 0.0f;  // m/s of closing speed that counts as a hard hit

    float crankLength = 0.0f;  // m from the crank axle to a pedal
    Color frameColor;          // 0..1 per channel
    Color tyreColor;           // 0..1 per channel
    Color riderColor;          // 0..1 per channel, the rider drawn in the named collider boxes
};

}  // namespace lanesplit
