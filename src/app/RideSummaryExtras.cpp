#include "app/RideSummaryExtras.h"

#include "app/DriveRecorder.h"
#include "app/PedalRideTally.h"
#include "outside/RoadRider.h"
#include "outside/TrafficCarSurface.h"
#include "outside/WorldEdge.h"
#include "platform/ads/AdsSdk.h"
#include "platform/audio/AudioSystem.h"
#include "platform/effects/ParticleSimulator.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchScreen.h"
#include "platform/outside/NitrousTank.h"
#include "platform/outside/PedalBikeCrash.h"
#include "platform/outside/TouchButton.h"
#include "platform/outside/TrafficCarDrive.h"
#include "platform/outside/TrafficCarFuel.h"
#include "platform/outside/TrafficCarGearbox.h"
#include "platform/outside/TrafficLightSignal.h"
#include "platform/outside/TrafficSignalCycler.h"
#include "rider/BikeSkid.h"
#include "shell/AdmobManager.h"
#include "shell/HudFrameCounter.h"
#include "shell/Move.h"
#include "traffic/ESSpawnManager.h"
#include "traffic/ESSurfacePreset.h"
#include "traffic/ESVehicleAI.h"

namespace lanesplit {

namespace {

// The endless road: tiles laid so far and the world z of its frontier.
void addRoad(Engine& engine, RideSummary& summary) {
    const Move* road = engine.scene().findObjectOfType<Move>();
    if (!road) return;
    summary.add("road_tiles_placed", road->tilesPlaced());
    summary.add("road_frontier_z", static_cast<double>(road->zPos), 1);
}

// The traffic: cars placed, removed far from the player and at the end of their chains, in
// traffic at the end and at most at once, and collisions begun with the player's bike.
void addTraffic(Engine& engine, RideSummary& summary) {
    const ESSpawnManager* spawner = engine.scene().findObjectOfType<ESSpawnManager>();
    if (!spawner) return;
    long long far = 0, atEnd = 0, collisions = 0;
    for (const Ref<GameObject>& car : spawner->SpawnedVeh) {
        const ESVehicleAI* driver = car ? car->getComponent<ESVehicleAI>() : nullptr;
        if (!driver) continue;
        far += driver->removalsFar();
        atEnd += driver->removalsAtEnd();
        collisions += driver->collisionsWithPlayer();
    }
    summary.add("traffic_spawned", static_cast<long long>(spawner->spawnCount()));
    summary.add("traffic_removed_far", far);
    summary.add("traffic_removed_end", atEnd);
    summary.add("traffic_active", static_cast<long long>(spawner->numofvehActive));
    summary.add("traffic_peak_active", static_cast<long long>(spawner->peakActive()));
    summary.add("traffic_collisions_with_player", collisions);
    summary.add("traffic_last_spawn_s", spawner->lastSpawnTime(), 1);
}

// The road rider, after the programme: metres of line ridden, the farthest it strayed beyond its
// lanes, cars passed, restarts it asked for and stops at lights; and the world's floor: bodies
// that fell out of the world (the player's vehicle, traffic, anything else).
void addRoadRider(Engine& engine, RideSummary& summary) {
    for (const auto& object : engine.scene().objects()) {
        const RoadRider* rider = object ? object->getComponent<RoadRider>() : nullptr;
        if (!rider) continue;
        summary.add("road_rider_distance_m", rider->distance(), 1);
        summary.add("road_rider_worst_offset_m", static_cast<double>(rider->worstOffRoad()), 2);
        summary.add("road_rider_overtakes", static_cast<long long>(rider->overtakes()));
        summary.add("road_rider_restarts", static_cast<long long>(rider->restarts()));
        summary.add("road_rider_red_light_stops", static_cast<long long>(rider->redLightStops()));
        break;
    }
    if (const WorldEdge* edge = engine.scene().findObjectOfType<WorldEdge>()) {
        summary.add("world_falls_player", static_cast<long long>(edge->playerFalls()));
        summary.add("world_falls_traffic", static_cast<long long>(edge->trafficFalls()));
        summary.add("world_falls_other", static_cast<long long>(edge->otherFalls()));
    }
}

// The ads: requests the SDK received (and those asking for non-personalised ads, "npa" = "1"),
// banners that came on screen, interstitials shown, rewards the SDK paid out, and failed loads.
void addAds(Engine& engine, RideSummary& summary) {
    if (!AdmobManager::Instance(engine)) return;
    const AdsSdk& sdk = engine.service<AdsSdk>();
    const AdsStats stats = sdk.stats();
    long long nonPersonalised = 0;
    for (const AdRequestRecord& record : sdk.requests()) {
        const std::string* npa = record.request.extra("npa");
        nonPersonalised += npa && *npa == "1";
    }
    summary.add("ads_requests", static_cast<long long>(stats.requests));
    summary.add("ads_requests_npa", nonPersonalised);
    summary.add("ads_banners_shown", static_cast<long long>(stats.bannersShown));
    summary.add("ads_interstitials_shown", static_cast<long long>(stats.interstitialsShown));
    summary.add("ads_rewards_paid",
                static_cast<long long>(stats.raisedCount(AdKind::Rewarded, AdEventKind::EarnedReward)));
    summary.add("ads_failed_loads", static_cast<long long>(stats.failedLoads));
}

// A bike on the outside motorbike drive (the street's): its ride, the rider's crashes ended and
// re-seats, the real time run in slow motion, and the interstitials the ads SDK showed or refused.
void addDrive(Engine& engine, RideSummary& summary) {
    const DriveRecorder* recorder = engine.findService<DriveRecorder>();
    if (!recorder || !recorder->watching()) return;
    summary.add("distance_m", recorder->distance(), 1);
    summary.add("top_speed_kmh", static_cast<double>(recorder->topSpeed()), 1);
    summary.add("top_gear", static_cast<long long>(recorder->topGear()));
    summary.add("rider_crashes", static_cast<long long>(recorder->crashes()));
    summary.add("rider_reseats", static_cast<long long>(recorder->reseats()));
    summary.add("slow_motion_seconds", recorder->slowMotionSeconds(), 1);
    const AdsStats stats = engine.service<AdsSdk>().stats();
    summary.add("interstitials_requested",
                static_cast<long long>(stats.interstitialsShown) +
                    static_cast<long long>(stats.raisedCount(AdKind::Interstitial, AdEventKind::FailedToShow)));
}

// The touch controls and riding displays: frames in which a display wrote its texts, touches that
// came down on the screen, and seconds of nitrous boost used; for a scene with pedal bikes, their
// crashes and the crashes cleared again (stood up with F), over every reload of the ride.
void addTouch(Engine& engine, RideSummary& summary) {
    const Scene& scene = engine.scene();
    if (scene.findObjectOfType<TouchButton>() || engine.findService<HudFrameCounter>()) {
        const HudFrameCounter* hud = engine.findService<HudFrameCounter>();
        const TouchScreen* screen = engine.findService<TouchScreen>();
        double nitrous = 0.0;
        for (const NitrousTank* tank : scene.findObjectsOfType<NitrousTank>()) nitrous += tank->usedSeconds;
        summary.add("hud_frames_drawn", hud ? hud->framesDrawn() : 0LL);
        summary.add("touch_presses", screen ? screen->touchesBegun() : 0LL);
        summary.add("nitrous_used", nitrous, 2);
    }
    const PedalRideTally* pedal = engine.findService<PedalRideTally>();
    if (pedal && scene.findObjectOfType<PedalBikeCrash>()) {
        summary.add("pedal_crashes", pedal->crashes());
        summary.add("pedal_recoveries", pedal->recoveries());
    }
}

// The ride's sound and effects: the most audio sources registered at once (a source left behind
// by every skid or crash would show here), the skid marks the bikes' skid layers laid, and the
// most particles alive at once.
void addEffects(Engine& engine, RideSummary& summary) {
    if (const AudioSystem* audio = engine.findService<AudioSystem>()) {
        summary.add("audio_sources_peak", static_cast<long long>(audio->peakSourceCount()));
    }
    const std::vector<BikeSkid*> skids = engine.scene().findObjectsOfType<BikeSkid>();
    if (!skids.empty()) {
        long long laid = 0;
        for (const BikeSkid* skid : skids) laid += skid->marksLaid();
        summary.add("skid_marks_laid", laid);
    }
    if (const ParticleSimulator* particles = engine.findService<ParticleSimulator>()) {
        summary.add("particles_peak", particles->peakLiveParticles());
    }
}

// The junctions: cars that came to a stop held at a light, traffic cars destroyed (a flipped car
// far from the player, the traffic destroyer), and the turns the signal cycler gave.
void addJunctions(Engine& engine, RideSummary& summary) {
    const Scene& scene = engine.scene();
    const std::vector<TrafficLightSignal*> lights = scene.findObjectsOfType<TrafficLightSignal>();
    const TrafficSignalCycler* cycler = scene.findObjectOfType<TrafficSignalCycler>();
    if (lights.empty() && !cycler) return;
    long long stopped = 0;
    for (const TrafficLightSignal* light : lights) stopped += light->carsStoppedAtRed();
    summary.add("traffic_stopped_at_red", stopped);
    if (const ESSpawnManager* spawner = scene.findObjectOfType<ESSpawnManager>()) {
        // Entries destroyed since the spawner's last attempt are not refilled yet.
        long long destroyed = spawner->destroyedCars();
        for (const Ref<GameObject>& car : spawner->SpawnedVeh) destroyed += !car || car->destroyPending();
        summary.add("traffic_destroyed", destroyed);
    }
    summary.add("signal_cycles", static_cast<long long>(cycler ? cycler->turnsGiven() : 0));
}

// A car on the outside car drive (the test track's): metres on its odometer, its top speed in
// km/h, the fuel it burnt, the nitro pickups its gearbox took and the surface presets its wheels
// have been on, by name in the presets' order ("none" before any).
void addTestCar(Engine& engine, RideSummary& summary) {
    const TrafficCarDrive* car = engine.scene().findObjectOfType<TrafficCarDrive>();
    if (!car) return;
    summary.add("car_distance_m", car->odometer, 1);
    summary.add("car_top_speed_kmh", static_cast<double>(car->topSpeed / TrafficCarDrive::kSpeedUnit) * 3.6, 1);
    const TrafficCarFuel* fuel = car->fuelmanager.get();
    summary.add("car_fuel_used_l", fuel ? static_cast<double>(fuel->capacity - fuel->fuel) : 0.0, 3);
    const TrafficCarGearbox* gearbox = car->gearbox.get();
    summary.add("nitro_pickups", static_cast<long long>(gearbox ? gearbox->nitroPickups : 0));
    std::string surfaces;
    const TrafficCarSurface* tyres = car->getComponent<TrafficCarSurface>();
    if (tyres && tyres->preset) {
        const std::vector<char>& driven = tyres->surfacesDriven();
        for (std::size_t i = 0; i < driven.size() && i < tyres->preset->addsurface.size(); ++i) {
            if (!driven[i]) continue;
            if (!surfaces.empty()) surfaces += ',';
            surfaces += tyres->preset->addsurface[i].SurfaceName;
        }
    }
    summary.add("surfaces_driven", surfaces.empty() ? std::string("none") : surfaces);
}

}  // namespace

// One entry per scene feature that reports on a ride, e.g. a function that finds its component
// with engine.scene().findObjectOfType<...>() and adds its keys.
const std::vector<RideSummaryProvider>& rideSummaryExtras() {
    static const std::vector<RideSummaryProvider> providers = {
        addRoad, addTraffic, addAds, addDrive, addTouch, addEffects, addJunctions, addTestCar, addRoadRider};
    return providers;
}

}  // namespace lanesplit
