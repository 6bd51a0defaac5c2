#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class ESNodeManager;
class Light;
class Rigidbody;
class TrafficLightSignal;
class WheelCollider;

// The traffic driver, on the root of a traffic car next to its rigid body. Every physics step it
// steers the front wheels towards the target node, turns the velocity with the car's yaw, caps the
// speed at topspeed, drives all wheels with the same torque, brakes while a braking flag is up and
// places the wheel models; after every frame it follows the node chain, picks branches at forks and
// sets the speed limit for bends, obstacles and holds. It senses only through its triggers,
// collisions and distances.
//
// Speeds (topspeed, CautiosSpeed, currentspeed) are in the driver's unit: the rigid body's speed
// in m/s times kSpeedUnit (about km/h).
class ESVehicleAI : public ComponentOf<ESVehicleAI> {
public:
    static constexpr float kSpeedUnit = 3.6128316f;  // driver speed unit per m/s

    Ref<Transform> TargetNode;                     // node the car drives towards
    std::vector<Ref<WheelCollider>> frontwheel;    // steered, driven and braked
    std::vector<Ref<WheelCollider>> rearwheel;     // driven and braked
    std::vector<Ref<Transform>> frontwheelmeshes;  // visible front wheels, by frontwheel index
    std::vector<Ref<Transform>> rearwheelmeshes;   // visible rear wheels, by rearwheel index
    float EngineTorque = 0.0f;                     // motor torque on every wheel, N m
    float Brakefroce = 50000.0f;                   // brake torque on every wheel while braking, N m
    float maxsteerangle = 35.0f;                   // largest steer angle, degrees
    float targetangle = 0.0f;                      // steer angle aimed at, degrees
    float turnspeed = 100.0f;                      // steering lerp rate, 1/s (factor = step x turnspeed)
    float SteerBalanceFactor = 0.5f;               // share of the yaw change by which the velocity turns, 0..1
    float topspeed = 150.0f;                       // current speed limit, driver speed unit
    float smoothtargetspeed = 75.0f;               // driver speed unit; nothing reads it
    float CautiosAngle = 20.0f;                    // angle to the target above which the car slows, degrees
    float CautiosSpeed = 15.0f;                    // limit while slowing down, driver speed unit
    float RealseBrakeTime = 0.5f;                  // seconds; nothing reads it
    float closerangspeed = 5.5f;                   // driver speed unit; nothing reads it
    bool AvoidObstacles = true;                    // nothing reads it
    bool SmartDelect = true;                       // deactivate the car at the end of its chain
    float SpawnDistance = 1000.0f;                 // distance from the player beyond which the car leaves, metres
    Ref<Transform> player;                         // the player's bike, found before the first frame
    float DistanceApart = 20.5f;                   // radius within which a target node counts as reached, metres
    float overtakedistapart = 50.0f;               // metres; nothing reads it
    float overtakespeed = 200.0f;                  // driver speed unit; nothing reads it
    bool forcereturnspeed = false;                 // a hard stop is pending release
    float currentspeed = 0.0f;                     // measured speed, driver speed unit
    float Brakemul = 0.0f;                         // brake factor, 0 or 1
    float backuptopspeed = 0.0f;                   // cruising limit taken when created, driver speed unit
    float nextnodeangle = 0.0f;                    // forward axis to NextTarget, degrees
    float angle = 0.0f;                            // forward axis to the target direction, degrees
    float tempangle = 0.0f;                        // previous angle, degrees; nothing depends on it
    Ref<Rigidbody> CarRb;                          // the car's rigid body, found before the first frame
    float BrakeCounter = 0.0f;                     // zeroed by every hard stop; nothing reads it
    bool doRange = false;                          // true only during the branch draw
    Ref<Transform> NextTarget;                     // node chosen to follow TargetNode
    bool returnmotor = false;                      // no motor torque while true
    bool SpeedClamped = false;                     // topspeed lowered to CautiosSpeed
    bool Stop = false;                             // hold request, set from outside
    bool callsensor = false;                       // a trigger volume was entered and not yet left
    Ref<TrafficLightSignal> trafficlightctrl;      // light holding the car, set from outside
    Ref<Transform> TriggerObject;                  // obstacle that caused trigger braking
    bool increasedistcheck = false;                // slow-down rules off, set from outside
    float backupdistapart = 0.0f;                  // DistanceApart taken before the first frame, metres
    bool AngleBraking = false;                     // braking flag set from outside
    bool Trafficlightbraking = false;              // braking because Stop is set
    bool TriggerObjectBraking = false;             // braking for an obstacle
    bool returntriggerstay = false;                // nothing reads it

private:
    float returnspeedrout = 0.0f;  // speed-limit restore timer, seconds
    float OldRot = 0.0f;           // yaw at the last balance step, degrees

public:
    std::vector<Ref<Light>> brakeLights;  // empty: no brake lights

    // The control chain of one physics step: ApplySteer, SteerBalance, CarSpeed, Motor,
    // WheelAlignment, brake torque, brake lights.
    void AI();
    // AI, then RegulateAI.
    void ControlAI();
    // Takes the car out of play when it is farther than SpawnDistance from the player.
    void RegulateAI();
    // Advances TargetNode within DistanceApart and draws the branch to follow within 50 m.
    void CheckDist();
    // Speed limits for bends and forks, end of chain, obstacle braking and the hold.
    void Behaviour();
    void ApplySteer();
    void LerpToSteerAngle();
    void SteerBalance();
    void CarSpeed();
    void Motor();
    void WheelAlignment();
    void BrakeLights(bool brake);
    void BrakeLights(float brake);
    // Puts topspeed back to backuptopspeed once 1.5 s of calls have accumulated.
    void ReturnTopseed();
    // Squared distance, metres squared.
    float CalculateDistance(Vector3 currentposition, Vector3 targetposition) const;
    // Drag and brake factor from the braking flags; run after AI and RegulateAI.
    void BrakeHold();

    // Read-outs for ride summaries, over the car's whole life: its removals far from the player and
    // at the end of its chain, and the collisions begun with the player's bike (one per pair of
    // touching colliders).
    int removalsFar() const { return removalsFar_; }
    int removalsAtEnd() const { return removalsAtEnd_; }
    int collisionsWithPlayer() const { return collisionsWithPlayer_; }

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;
    void onTriggerExit(Collider& other) override;
    void visitFields(FieldVisitor& v) override;

private:
    // The speed-limit cut of the angle rules: above CautiosAngle while faster than CautiosSpeed.
    void cautiousCut(float offAngle);
    // The node manager on a node, none without one; the last node's is kept.
    const ESNodeManager* nodeOf(const Ref<Transform>& node);

    Ref<Transform> nodeLookedUp_;     // the node whose manager was last looked up
    Ref<ESNodeManager> nodeManager_;  // its manager then

    int removalsFar_ = 0;
    int removalsAtEnd_ = 0;
    int collisionsWithPlayer_ = 0;
};

}  // namespace lanesplit
