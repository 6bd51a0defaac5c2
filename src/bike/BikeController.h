#pragma once

#include <vector>

#include "bike/controlHub.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Component.h"

namespace lanesplit {

class Rigidbody;
class WheelCollider;

// The motorbike's physics: on the bike's root object next to its rigid body, it drives two wheel
// colliders from the rider input record every physics step (gearbox, wheel visuals, drag and
// speed, throttle, reverse and wheelie, brakes with stoppie and rear skid, steering and weight
// shift, restart and crash) and draws the speed and help overlay in the GUI pass.
//
// Fields keep the order of the bike's data model; internal state is protected so that a test
// bike can stage it.
class BikeController : public ComponentOf<BikeController> {
public:
    Ref<WheelCollider> coll_frontWheel;  // object "coll_front_wheel"; first child is the visible wheel
    Ref<WheelCollider> coll_rearWheel;   // driven wheel; first child is the visible wheel
    Ref<GameObject> meshFrontWheel;      // visible front wheel, its colour shows the front brake
    Ref<GameObject> meshRearWheel;       // visible rear wheel, its height pitches the swing arm

protected:
    bool isFrontWheelInAir = true;  // the front wheel's ground ray missed
    float stiffPowerGain = 0.0f;    // rear skid factor: 0 full sideways grip, 1 none
    float tmpMassShift = 0.0f;      // fore-and-aft weight shift, metres along the bike's forward axis

public:
    bool crashed = false;
    float crashAngle01 = 0.0f;            // roll crash window from, degrees (local Euler z)
    float crashAngle02 = 0.0f;            // roll crash window to, degrees
    float crashAngle03 = 0.0f;            // pitch crash window from, degrees (local Euler x)
    float crashAngle04 = 0.0f;            // pitch crash window to, degrees
    Ref<Transform> CoM;                   // centre-of-mass marker, a child of the root object
    float normalCoM = 0.0f;               // marker height while riding, metres (local y)
    float CoMWhenCrahsed = 0.0f;          // marker height after a crash, metres (local y)
    Ref<Transform> rearPendulumn;         // rear swing-arm pivot
    Ref<Transform> steeringWheel;         // handlebar and fork assembly
    Ref<Transform> suspensionFront_down;  // lower, sliding part of the front fork

protected:
    int normalFrontSuspSpring = 0;  // front spring stiffness captured before the first frame, N/m
    int normalRearSuspSpring = 0;   // rear spring stiffness captured before the first frame, N/m
    bool forgeBlocked = true;       // the front brake held the fork; the next restoration resets it
    float baseDistance = 0.0f;      // wheelbase, metres

public:
    // Maximum steer angle in degrees by bikeSpeed in km/h: 20 at standstill easing to 1 at 100.
    AnimationCurve wheelbarRestrictCurve{{{0.0f, 20.0f, 0.0f, 0.0f}, {100.0f, 1.0f, 0.0f, 0.0f}}};

protected:
    float tempMaxWheelAngle = 0.0f;  // the curve at the current speed, degrees
    Vector3 wheelCCenter;            // world centre of the wheel placed last
    RaycastHit hit;                  // last wheel ground ray

public:
    float bikeSpeed = 0.0f;  // km/h, one decimal, never negative
    bool isReverseOn = false;
    float frontBrakePower = 0.0f;  // scene value x 30 = front brake torque at full brake, N m
    float EngineTorque = 0.0f;     // scene value x 20 = rear motor torque at full throttle, N m
    float airRes = 0.0f;           // air resistance factor: drag = |v| / 210 x airRes
    float MaxEngineRPM = 0.0f;     // up-shift search from here, rpm
    float EngineRedline = 0.0f;    // above it the engine speed reads MaxEngineRPM, rpm
    float MinEngineRPM = 0.0f;     // down-shift search from here, rpm
    float EngineRPM = 0.0f;        // rpm
    std::vector<float> GearRatio;  // lowest gear first, at least one
    int CurrentGear = 0;           // index into GearRatio

protected:
    Ref<GameObject> ctrlHub;          // the object "gameScenario"
    Ref<controlHub> outsideControls;  // the rider input record

public:
    Ref<Rigidbody> m_body;

protected:
    bool ESP = false;  // copy of the record's ESPMode, refreshed every step

public:
    // Gear change from the engine speed: up-shift search at MaxEngineRPM, down-shift at MinEngineRPM.
    void ShiftGears();
    // Places and spins a collider's visible wheel (its first child) on the ground ray's hit and
    // finds out, for "coll_front_wheel", whether the front wheel is in the air.
    void ApplyLocalPositionToVisuals(WheelCollider& collider);
    // Resets a fork held by the front brake to `sprWeakness`, then raises the front spring by 500
    // per call up to the captured stiffness.
    void FrontSuspensionRestoration(int sprWeakness);
    // Lowers a rear spring stiffened by the wheelie handling by 500 per call.
    void RearSuspensionRestoration();

    void start() override;
    void fixedUpdate() override;
    void onGui() override;
    void visitFields(FieldVisitor& v) override;

    // Read-outs of internal state for telemetry.
    bool frontWheelInAir() const { return isFrontWheelInAir; }

protected:
    // The stages of the physics step, in the order they run.
    void computeEngineSpeed();
    void copyStabilityAid();
    void placeWheels();
    void pitchSwingArm();
    void moveLowerFork();
    void offsetFrontWheelByFork();
    void resetIndicatorColours();
    void applyAirDrag();
    void measureSpeed();
    void driveForward();
    void driveReverse();
    void boostWithWheelie();
    void brakeFrontWithStoppie();
    void brakeRearWithSkid();
    void releaseRearBrake();
    void toggleReverse();
    void steer();
    void shiftWeight();
    void releaseWhenCoasting();
    void recentreWeight();
    void restart();
    void detectCrash();
    void cutRearMotor();

    // Shared steps.
    void syncCenterOfMass();
    void setMarker(Vector3 localPosition);
    Vector3 marker() const;
    static void setIndicator(GameObject& wheel, Color color);
    static void setSpringStiffness(WheelCollider& collider, float stiffness);
    static void setSidewaysStiffness(WheelCollider& collider, float stiffness);
    void releaseAllTorques();
    const controlHub& input() const { return *outsideControls; }
};

}  // namespace lanesplit
