#include "traffic/ESSpawnManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/math/Quaternion.h"
#include "platform/outside/TrafficLightSignal.h"
#include "platform/scene/Scene.h"
#include "platform/time/Random.h"
#include "traffic/ESVehicleAI.h"
#include "traffic/TrafficPoolCount.h"

namespace lanesplit {

float ESSpawnManager::CalculateDistance(Vector3 currentposition, Vector3 targetposition) {
    return (targetposition - currentposition).sqrMagnitude();
}

void ESSpawnManager::awake() {
    Spawn();
    spawnpoints.clear();
    for (ESGateWaySpawnSetup* gateway : scene().findObjectsOfType<ESGateWaySpawnSetup>()) {
        spawnpoints.emplace_back(gateway);
    }
    // Room for every gateway, so that attempts never allocate.
    nearestspawn.reserve(spawnpoints.size());
    engine().service<TrafficPoolCount>().watch(*this);
}

void ESSpawnManager::start() {
    GameObject* found = scene().findWithTag("Player");
    player = found ? &found->transform() : nullptr;
    for (const Ref<ESGateWaySpawnSetup>& gateway : spawnpoints) {
        if (!gateway) continue;
        gateway->LineOfSight = LineOfSight;
        gateway->m_DistApartFromPlayer = m_DistApartFromPlayer;
        gateway->m_SpawnAngle = m_SpawnAngle;
        gateway->distanceapart = distanceapart;
    }
    invokeRepeating([this] { ManageSpawnAI(); }, SpawnStartTime, SpawnRate);
}

// Builds the pool once: MaxAllowedVehicles + 1 cars, each a copy of a randomly drawn template.
void ESSpawnManager::Spawn() {
    if (!Pvehicles) Pvehicles = &scene().createObject("AI");
    SpawnedVeh.clear();
    if (MaxAllowedVehicles >= 0 && !vehicles.empty()) {
        SpawnedVeh.reserve(static_cast<std::size_t>(MaxAllowedVehicles) + 1);
        for (int i = 0; i <= MaxAllowedVehicles; ++i) {
            if (GameObject* car = newPooledCar()) SpawnedVeh.emplace_back(car);
        }
    }
    numofveh = static_cast<int>(SpawnedVeh.size());
}

// An idle copy of a randomly drawn template under the container, or none for a missing template.
GameObject* ESSpawnManager::newPooledCar() {
    vehicleindex = random().range(0, static_cast<int>(vehicles.size()));
    const Transform* templ = vehicles[static_cast<std::size_t>(vehicleindex)].get();
    if (!templ) return nullptr;
    GameObject& car =
        scene().instantiate(templ->gameObject(), Vector3::zero(), Quaternion::identity(), &Pvehicles->transform());
    car.setActive(false);
    return &car;
}

// A car that another component destroyed (a flipped car, a destroyer volume) left play for good;
// its entry gets a fresh idle car, so the pool keeps its size and spawning goes on. Only the
// attempts after a destruction pay for the copy.
void ESSpawnManager::refillDestroyed() {
    if (!Pvehicles || vehicles.empty()) return;
    for (Ref<GameObject>& entry : SpawnedVeh) {
        if (entry) continue;
        ++destroyedCount_;
        if (GameObject* car = newPooledCar()) entry = car;
    }
}

// One spawn attempt.
void ESSpawnManager::ManageSpawnAI() {
    refillDestroyed();
    RecountActive();
    // An empty pool has nothing to draw from.
    if (SpawnedVeh.empty()) return;

    nearestspawn.clear();
    if (const Transform* from = player.get()) {
        const Vector3 playerPosition = from->position();
        const float limit = NearestSpawnDistance * NearestSpawnDistance;
        for (const Ref<ESGateWaySpawnSetup>& gateway : spawnpoints) {
            if (gateway && CalculateDistance(gateway->transform().position(), playerPosition) < limit) {
                nearestspawn.push_back(gateway);
            }
        }
    }

    vehicleindex = random().range(0, static_cast<int>(SpawnedVeh.size()));
    spawnindex = random().range(0, static_cast<int>(nearestspawn.size()));

    GameObject* car = SpawnedVeh[static_cast<std::size_t>(vehicleindex)].get();
    // A busy car, or one being destroyed this frame, spawns nothing this time.
    if (!car || car->activeSelf()) return;
    veh = &car->transform();

    if (nearestspawn.empty()) return;
    ESGateWaySpawnSetup* gateway = nearestspawn[static_cast<std::size_t>(spawnindex)].get();
    if (!gateway || !gateway->CanSpawn || numofvehActive > MaxAllowedVehicles) return;
    Transform* target = gateway->TargetNode.get();
    // Without a target node or a driver a placed car could not drive.
    ESVehicleAI* driver = car->getComponent<ESVehicleAI>();
    if (!target || !driver) return;

    Transform& placed = car->transform();
    placed.setLocalPosition(gateway->transform().position());
    placed.setLocalRotation(target->localRotation());
    if (Lookat) placed.lookAt(target->position());

    driver->TargetNode = target;
    driver->trafficlightctrl = nullptr;
    driver->TriggerObject = nullptr;
    driver->callsensor = false;
    driver->Stop = false;
    driver->Trafficlightbraking = false;
    driver->AngleBraking = false;
    driver->topspeed = driver->backuptopspeed;
    driver->Brakemul = 0.0f;
    driver->returntriggerstay = false;

    car->setActive(true);
    numofvehActive += 1;
    ++spawnCount_;
    lastSpawnTime_ = time().time();
    peakActive_ = std::max(peakActive_, numofvehActive);
}

void ESSpawnManager::RecountActive() {
    int active = 0;
    for (const Ref<GameObject>& car : SpawnedVeh) {
        const GameObject* live = car.get();
        if (live && live->activeSelf() && !live->destroyPending()) ++active;
    }
    numofvehActive = active;
}

void ESSpawnManager::visitFields(FieldVisitor& v) {
    v.field("spawnpoints", spawnpoints);
    v.field("checkspawndist", checkspawndist);
    v.field("vehicles", vehicles);
    v.field("Delaytime", Delaytime);
    v.field("MaxAllowedVehicles", MaxAllowedVehicles);
    v.field("distanceapart", distanceapart);
    v.field("m_DistApartFromPlayer", m_DistApartFromPlayer);
    v.field("m_SpawnAngle", m_SpawnAngle);
    v.field("LineOfSight", LineOfSight);
    v.field("NearestSpawnDistance", NearestSpawnDistance);
    v.field("SpawnRate", SpawnRate);
    v.field("SpawnStartTime", SpawnStartTime);
    v.field("Lookat", Lookat);
    v.field("spawnindex", spawnindex);
    v.field("vehicleindex", vehicleindex);
    v.field("player", player);
    v.field("SpawnedVeh", SpawnedVeh);
    v.field("veh", veh);
    v.field("parentspawnedvehicles", parentspawnedvehicles);
    v.field("Pvehicles", Pvehicles);
    v.field("numofveh", numofveh);
    v.field("numofvehActive", numofvehActive);
    v.field("nearestspawn", nearestspawn);
}

}  // namespace lanesplit
