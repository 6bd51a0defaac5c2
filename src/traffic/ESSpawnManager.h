#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "traffic/ESGateWaySpawnSetup.h"

namespace lanesplit {

// Keeps the traffic around the player: builds a fixed pool of cars from the templates when it is
// created (all inactive, under a container named "AI"), then every `SpawnRate` seconds draws a
// pooled car and a gateway near the player and, when the car is idle, the gateway free and the
// active count allows it, places the car there, resets its driver and activates it.
//
// `numofvehActive` equals the number of active pooled cars whatever takes a car out of play (the
// driver's far removal, the end of its chain, another component switching it off or destroying
// it): the pool is recounted before every attempt, and after every physics step, the frame's
// handlers and the deferred destroys (TrafficPoolCount). A destroyed car's entry is refilled with
// a fresh idle copy at the next attempt, so destructions never shrink the pool.
class ESSpawnManager : public ComponentOf<ESSpawnManager> {
public:
    std::vector<Ref<ESGateWaySpawnSetup>> spawnpoints;  // every gateway, found when created
    float checkspawndist = 10.0f;                       // m; no step reads it
    std::vector<Ref<Transform>> vehicles;               // car templates, each with an ESVehicleAI on its root
    float Delaytime = 5.0f;                             // s; no step reads it
    int MaxAllowedVehicles = 10;                        // pool size minus one, and the limit on numofvehActive
    float distanceapart = 20.0f;                        // m, copied into every gateway
    float m_DistApartFromPlayer = 50.0f;                // m, copied into every gateway
    float m_SpawnAngle = 50.0f;                         // degrees, copied into every gateway
    float LineOfSight = 200.0f;                         // m, copied into every gateway
    float NearestSpawnDistance = 700.0f;                // m: gateways closer than this to the player are candidates
    float SpawnRate = 0.19f;                            // s between spawn attempts
    float SpawnStartTime = 1.5f;                        // s before the first attempt
    bool Lookat = true;                                 // turn a placed car to face its gateway's target node

private:
    int spawnindex = 0;    // candidate chosen by the last attempt
    int vehicleindex = 0;  // template index while building; pool index chosen by the last attempt

public:
    Ref<Transform> player;                    // the player's bike, found before the first frame
    std::vector<Ref<GameObject>> SpawnedVeh;  // the pool, in creation order
    Ref<Transform> veh;                       // car placed by the current attempt
    bool parentspawnedvehicles = true;        // no step reads it

private:
    Ref<GameObject> Pvehicles;  // container of the pool, named "AI"

public:
    int numofveh = 0;        // pool size after building
    int numofvehActive = 0;  // active pooled cars

private:
    std::vector<Ref<ESGateWaySpawnSetup>> nearestspawn;  // candidates of the last attempt
    int spawnCount_ = 0;
    double lastSpawnTime_ = 0.0;
    int peakActive_ = 0;
    int destroyedCount_ = 0;

    GameObject* newPooledCar();
    void refillDestroyed();

public:
    void Spawn();
    void ManageSpawnAI();
    // Squared distance, no square root.
    static float CalculateDistance(Vector3 currentposition, Vector3 targetposition);

    // numofvehActive = the pooled cars now active; a destroyed car is out of play.
    void RecountActive();

    // Read-outs for ride summaries: cars placed in traffic so far, and the most active at once.
    int spawnCount() const { return spawnCount_; }
    // Game time of the latest car placed in traffic, s; 0 before the first.
    double lastSpawnTime() const { return lastSpawnTime_; }
    int peakActive() const { return peakActive_; }
    // Pooled cars found destroyed (and replaced by fresh idle ones) so far.
    int destroyedCars() const { return destroyedCount_; }

    void awake() override;
    void start() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
