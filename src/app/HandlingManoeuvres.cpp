#include "app/HandlingManoeuvres.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/HandlingTrial.h"
#include "app/WallHit.h"
#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "platform/engine/Engine.h"
#include "platform/outside/TrafficCarDrive.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "scenes/Highway.h"
#include "scenes/TestTrack.h"
#include "traffic/ESVehicleAI.h"

namespace lanesplit {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSettle = 1.0f;         // s on the springs before a manoeuvre
constexpr float kLockedSlip = 0.5f;     // a tyre turning at less than half its road speed slides
constexpr float kBrakeTimeout = 15.0f;  // s
// A rider squeezes the front lever home over this long rather than in one frame, s (0.2-0.3 s in
// motorcycle braking tests): a lever snapped shut locks any front tyre before the load is on it.
constexpr float kLeverSqueeze = 0.2f;
// Open ground for the steady turns, m.
constexpr float kOpenGroundX = -700.0f;
constexpr float kOpenGroundZ = 500.0f;

// The pattern must use exactly as many floating-point conversions as there are values. Whole
// numbers such as a gear arrive here as doubles too, so they need %.0f and not %d. Text beyond 159
// characters is cut.
std::string figure(const char* pattern, double a) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, a);
    return buffer;
}
std::string figure(const char* pattern, double a, double b) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}
std::string figure(const char* pattern, double a, double b, double c) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return buffer;
}

std::string crashText(float at) { return at < 0.0f ? "no crash" : figure("crash at %.2f s", at); }

// Room for a straight-line manoeuvre. The street's outside-driven bike starts among parked cars
// and obstacles with the road works 200 m ahead: it rides on the open ground beside the town, as
// the pedal bikes ride on the lawn clear of the park's ramp. The
// test car runs 4.5 m left of the centre line, clear of the nitro pickups over its middle.
constexpr float kCarLaneX = -4.5f;  // m
void clearRoad(HandlingTrial& trial) {
    const HandlingTrial::Vehicle vehicle = trial.vehicle();
    if (vehicle == HandlingTrial::Vehicle::Drive || vehicle == HandlingTrial::Vehicle::Pedal) {
        trial.moveTo(kOpenGroundX, kOpenGroundZ);
    }
    if (trial.vehicle() == HandlingTrial::Vehicle::Car) trial.moveTo(kCarLaneX, trial.root().position().z);
}

// Throttle that holds a speed: more below it, a trickle above (never 0: that would coast).
float holdSpeed(float kmh, float target) { return std::clamp(0.3f + 0.08f * (target - kmh), 0.01f, 0.9f); }

}  // namespace

HandlingManoeuvres::Launch HandlingManoeuvres::launch(const SceneSource& scene, float vertical, bool esp, float seconds,
                                                      int choice) {
    Launch result;
    HandlingTrial trial(scene, choice);
    if (!trial.ok()) return result;
    clearRoad(trial);
    trial.settle(kSettle);
    const float rest = trial.noseUp();
    const float start = trial.time();
    float squat = 0.0f;
    int squatSamples = 0;
    trial.run(seconds, [&](HandlingTrial& t) {
        t.input().Vertical = vertical;
        const float since = t.time() - start;
        if (since > 0.2f && since < 1.0f) {
            squat += t.noseUp() - rest;
            ++squatSamples;
        }
        t.input().ESPMode = esp;
        const float kmh = std::fabs(t.forwardSpeed()) * 3.6f;
        if (kmh > 30.0f && t.rearGrounded()) result.maxRearSlip = std::max(result.maxRearSlip, -t.rearSlip());
        if (kmh > 10.0f && t.rearGrounded()) result.maxSpinRatio = std::max(result.maxSpinRatio, t.rearSpinRatio());
        result.noseUp = std::max(result.noseUp, t.noseUp() - rest);
        if (result.secondsTo20 < 0.0f && t.speedKmh() >= 20.0f) result.secondsTo20 = t.time() - start;
        if (result.secondsTo25 < 0.0f && t.speedKmh() >= 25.0f) result.secondsTo25 = t.time() - start;
        if (result.secondsTo100 < 0.0f && t.speedKmh() >= 100.0f) {
            result.secondsTo100 = t.time() - start;
            result.gearAt100 = t.gear();
        }
        if (t.crashed()) {
            result.crashAt = t.time() - start;
            return false;
        }
        return true;
    });
    result.squat = squatSamples > 0 ? squat / static_cast<float>(squatSamples) : 0.0f;
    return result;
}

HandlingManoeuvres::WheelieRelease HandlingManoeuvres::releaseWheelie(const SceneSource& scene, float releasePitch) {
    WheelieRelease result;
    HandlingTrial trial(scene);
    if (!trial.ok()) return result;
    trial.settle(kSettle);
    const float rest = trial.noseUp();
    trial.run(6.0f, [&](HandlingTrial& t) {
        t.input().Vertical = 1.0f;
        t.input().ESPMode = false;
        if (t.crashed()) return false;
        result.reached = t.noseUp() - rest >= releasePitch;
        return !result.reached;
    });
    if (!result.reached) return result;
    trial.run(3.0f, [&](HandlingTrial& t) {
        t.input().Vertical = 0.9f;
        result.crashed = result.crashed || t.crashed();
        return true;
    });
    result.frontDown = trial.frontGrounded() && trial.rearGrounded();
    return result;
}

float HandlingManoeuvres::topSpeed(const SceneSource& scene, float fromKmh, int choice) {
    HandlingTrial trial(scene, choice);
    if (!trial.ok()) return 0.0f;
    clearRoad(trial);
    trial.settle(kSettle);
    // Start near the top speed to spare the run-up; the drag sets the top speed, not the start.
    trial.input().ESPMode = true;
    trial.launch(fromKmh);
    float top = 0.0f;
    trial.run(40.0f, [&](HandlingTrial& t) {
        t.input().Vertical = 0.9f;
        t.input().ESPMode = true;
        top = std::max(top, t.speedKmh());
        return !t.crashed();
    });
    // The speed the bike settles at: the slowest of the last seconds after the launch transient.
    float settled = top;
    trial.run(3.0f, [&](HandlingTrial& t) {
        settled = std::min(settled, t.speedKmh());
        return !t.crashed();
    });
    return settled;
}

HandlingManoeuvres::Stop HandlingManoeuvres::stop(const SceneSource& scene, float frontLever, bool rearBrake, bool esp,
                                                  float fromKmh, int choice) {
    Stop result;
    HandlingTrial trial(scene, choice);
    if (!trial.ok()) return result;
    clearRoad(trial);
    trial.settle(kSettle);
    const float rest = trial.noseUp();
    trial.input().ESPMode = esp;
    trial.launch(fromKmh);
    const float start = trial.time();
    const float startDistance = trial.distance();
    int braking = 0;
    int locked = 0;
    float dive = 0.0f;
    int diveSamples = 0;
    trial.run(kBrakeTimeout, [&](HandlingTrial& t) {
        const float since = t.time() - start;
        t.input().Vertical = -frontLever * std::min(since / kLeverSqueeze, 1.0f);
        t.input().rearBrakeOn = rearBrake;
        t.input().ESPMode = esp;
        if (since > 0.1f && t.standing()) {
            result.stopped = true;
            return false;
        }
        if (t.speedKmh() > 5.0f && t.frontGrounded()) {
            ++braking;
            if (t.frontSlip() > kLockedSlip) ++locked;
        }
        if (since > 0.2f && since < 1.0f) {
            dive += rest - t.noseUp();
            ++diveSamples;
        }
        if (result.rearLiftAt < 0.0f && t.frontGrounded() && !t.rearGrounded()) result.rearLiftAt = since;
        if (t.crashed()) {
            result.crashAt = since;
            return false;
        }
        return true;
    });
    result.distance = trial.distance() - startDistance;
    const float v = fromKmh / 3.6f;
    result.meanG = result.distance > 0.0f ? v * v / (2.0f * result.distance) / HandlingTrial::kGravity : 0.0f;
    result.lockedShare = braking > 0 ? static_cast<float>(locked) / static_cast<float>(braking) : 0.0f;
    result.noseDive = diveSamples > 0 ? dive / static_cast<float>(diveSamples) : 0.0f;
    return result;
}

HandlingManoeuvres::Turn HandlingManoeuvres::turn(const SceneSource& scene, float kmh, float steer, float throttle,
                                                  int choice) {
    Turn result;
    HandlingTrial trial(scene, choice);
    if (!trial.ok()) return result;
    // Far from the wall and the ramp: a circle of up to 300 m either way is clear.
    trial.moveTo(kOpenGroundX, kOpenGroundZ);
    trial.settle(kSettle);
    trial.input().ESPMode = true;
    trial.launch(kmh);
    const float start = trial.time();
    double speed = 0.0;
    double yaw = 0.0;
    double lean = 0.0;
    int samples = 0;
    trial.run(7.0f, [&](HandlingTrial& t) {
        t.input().ESPMode = true;
        t.input().Vertical = throttle >= 0.0f ? throttle : holdSpeed(t.speedKmh(), kmh);
        t.input().Horizontal = steer;
        if (t.crashed()) {
            result.fell = true;
            return false;
        }
        if (t.time() - start > 4.0f) {
            speed += t.forwardSpeed();
            yaw += t.yawRate();
            lean += t.leanRight();
            ++samples;
        }
        return true;
    });
    if (samples == 0) return result;
    const float v = static_cast<float>(speed / samples);
    const float w = static_cast<float>(yaw / samples);
    const float turnSign = w >= 0.0f ? 1.0f : -1.0f;
    result.speed = v * 3.6f;
    result.radius = std::fabs(w) > 1e-4f ? v / std::fabs(w) : 1e9f;
    result.lateralG = v * std::fabs(w) / HandlingTrial::kGravity;
    result.lean = static_cast<float>(lean / samples) * turnSign;
    result.leanError = std::fabs(result.lean - std::atan(result.lateralG) * 180.0f / kPi);
    return result;
}

HandlingManoeuvres::LeanStop HandlingManoeuvres::leanStop(const SceneSource& scene, float kmh, float lean) {
    LeanStop result;
    HandlingTrial trial(scene);
    if (!trial.ok()) return result;
    trial.moveTo(kOpenGroundX, kOpenGroundZ);
    trial.settle(kSettle);
    trial.input().ESPMode = true;
    trial.launch(kmh);
    // The bar for the turn that calls for the lean: radius v^2 / (g tan lean), steer angle
    // atan(wheelbase / radius) against the bar's limit at this speed.
    const float v = kmh / 3.6f;
    const float radius = v * v / (HandlingTrial::kGravity * std::tan(lean * kPi / 180.0f));
    const float wheelbase = trial.bike().coll_frontWheel->transform().localPosition().z -
                            trial.bike().coll_rearWheel->transform().localPosition().z;
    const float steerDegrees = std::atan(wheelbase / radius) * 180.0f / kPi;
    float bar = std::clamp(steerDegrees / trial.bike().wheelbarRestrictCurve.evaluate(kmh), -1.0f, 1.0f);
    // Then a little more bar while the bike leans too little, as a rider holds a line.
    trial.run(6.0f, [&](HandlingTrial& t) {
        bar = std::clamp(bar + 0.0002f * (lean - t.leanRight()), -1.0f, 1.0f);
        t.input().ESPMode = true;
        t.input().Vertical = holdSpeed(t.speedKmh(), kmh);
        t.input().Horizontal = bar;
        return !t.bike().crashed;
    });
    if (trial.bike().crashed) {
        result.fell = true;
        return result;
    }
    result.leanAtLever = trial.leanRight();
    const float start = trial.time();
    const float v0 = trial.forwardSpeed();
    float stoppedAt = -1.0f;
    trial.run(kBrakeTimeout, [&](HandlingTrial& t) {
        const float since = t.time() - start;
        t.input().ESPMode = true;
        t.input().Horizontal = bar;
        t.input().Vertical = -std::min(since / kLeverSqueeze, 1.0f);
        t.input().rearBrakeOn = true;
        if (t.bike().crashed) {
            result.fell = true;
            stoppedAt = since;
            return false;
        }
        if (since > 0.1f && t.speedKmh() < 1.0f) {
            stoppedAt = since;
            return false;
        }
        return true;
    });
    const float lost = v0 - std::max(trial.forwardSpeed(), 0.0f);
    result.meanG = stoppedAt > 0.0f ? lost / stoppedAt / HandlingTrial::kGravity : 0.0f;
    return result;
}

HandlingManoeuvres::Skid HandlingManoeuvres::rearSkid(const SceneSource& scene) {
    Skid result;
    HandlingTrial trial(scene);
    if (!trial.ok()) return result;
    trial.settle(kSettle);
    trial.input().ESPMode = true;
    trial.launch(60.0f);
    trial.run(5.0f, [&](HandlingTrial& t) {
        t.input().ESPMode = true;
        t.input().Vertical = 0.0f;
        t.input().rearBrakeOn = true;
        t.input().Horizontal = 0.15f;
        result.maxSlide = std::max(result.maxSlide, t.slideAngle());
        result.crashed = result.crashed || t.bike().crashed;
        return t.speedKmh() > 0.0f || t.time() < 0.2f;
    });
    return result;
}

HandlingManoeuvres::Coast HandlingManoeuvres::coastOutOfReverse(const SceneSource& scene) {
    Coast result;
    HandlingTrial trial(scene);
    if (!trial.ok()) return result;
    trial.settle(kSettle);
    trial.input().reverse = true;
    trial.run(1.0f, [](HandlingTrial& t) { return !t.bike().isReverseOn; });
    trial.run(2.0f, [](HandlingTrial& t) {
        t.input().Vertical = 0.8f;
        return true;
    });
    const float start = trial.time();
    trial.run(10.0f, [&](HandlingTrial& t) {
        t.input().Vertical = 0.0f;
        t.input().reverse = true;
        if (result.stoppedAfter < 0.0f && t.time() - start > 0.05f && t.speedKmh() == 0.0f) {
            result.stoppedAfter = t.time() - start;
        }
        return t.bike().isReverseOn;
    });
    result.toggledBack = !trial.bike().isReverseOn;
    return result;
}

HandlingManoeuvres::Restart HandlingManoeuvres::restartAfterSideCrash(const SceneSource& scene, int steps) {
    Restart result;
    HandlingTrial trial(scene);
    if (!trial.ok()) return result;
    trial.settle(kSettle);
    Transform& root = trial.bike().transform();
    root.setRotation(Quaternion::euler(0.0f, 0.0f, 90.0f));  // dropped on its left side
    trial.run(3.0f, [](HandlingTrial&) { return true; });
    trial.input().restartBike = true;
    for (int i = 0; i < steps; ++i) trial.stepOnce();
    trial.input().restartBike = false;
    trial.run(2.0f, [](HandlingTrial&) { return true; });
    result.onWheels =
        trial.frontGrounded() && trial.rearGrounded() && !trial.bike().crashed && std::fabs(trial.leanRight()) < 15.0f;
    trial.run(3.0f, [](HandlingTrial& t) {
        t.input().Vertical = 0.9f;
        return true;
    });
    result.rideOffKmh = trial.speedKmh();
    return result;
}

float HandlingManoeuvres::restartWhileRolling(const SceneSource& scene) {
    HandlingTrial trial(scene);
    if (!trial.ok()) return 0.0f;
    trial.settle(kSettle);
    trial.input().ESPMode = true;
    trial.launch(60.0f);
    trial.run(1.0f, [](HandlingTrial& t) {
        t.input().Vertical = 0.9f;
        return true;
    });
    trial.input().Vertical = 0.0f;
    trial.input().restartBike = true;
    trial.stepOnce();
    trial.input().restartBike = false;
    trial.run(2.0f, [](HandlingTrial&) { return true; });
    float fastest = 0.0f;
    trial.run(1.0f, [&](HandlingTrial& t) {
        fastest = std::max(fastest, t.speedKmh());
        return true;
    });
    return fastest;
}

HandlingManoeuvres::Rest HandlingManoeuvres::rest(const SceneSource& scene) {
    Rest result;
    HandlingTrial trial(scene);
    if (!trial.ok()) return result;
    trial.settle(2.0f);
    const Vector3 start = trial.bike().transform().position();
    trial.run(60.0f, [&](HandlingTrial& t) {
        result.maxSpeed = std::max(result.maxSpeed, t.speedKmh());
        return true;
    });
    result.drift = Vector3::distance(trial.bike().transform().position(), start);
    return result;
}

std::vector<HandlingManoeuvres::Row> HandlingManoeuvres::table(const SceneSource& scene) {
    {
        const HandlingTrial probe(scene);
        if (probe.vehicle() == HandlingTrial::Vehicle::Drive) return driveTable(scene);
        if (probe.vehicle() == HandlingTrial::Vehicle::Car) return playerCarTable(scene);
        if (probe.vehicle() == HandlingTrial::Vehicle::Pedal) return pedalTable(scene);
    }
    std::vector<Row> rows;

    const Launch throttle = launch(scene, 0.9f, true);
    rows.push_back({"0-100 km/h, Vertical 0.9, ESP on",
                    throttle.secondsTo100 < 0.0f
                        ? figure("not reached, rear slip up to %.0f%%", throttle.maxRearSlip * 100.0)
                        : figure("%.2f s, rear slip up to %.0f%% above 30 km/h", throttle.secondsTo100,
                                 throttle.maxRearSlip * 100.0),
                    "at most 4.0 s; slip at most 15%",
                    throttle.secondsTo100 >= 0.0f && throttle.secondsTo100 <= 4.0f && throttle.maxRearSlip <= 0.15f});

    const Launch boost = launch(scene, 1.0f, true);
    rows.push_back(
        {"0-100 km/h with the boost (Vertical 1), ESP on",
         boost.secondsTo100 < 0.0f ? figure("not reached, rear tyre up to %.1fx road speed", boost.maxSpinRatio)
                                   : figure("%.2f s, gear %.0f at 100 km/h, rear tyre up to %.2fx road speed",
                                            boost.secondsTo100, boost.gearAt100, boost.maxSpinRatio),
         figure("no later than Vertical 0.9 (%.2f s); gearbox in step (tyre at most 1.25x)", throttle.secondsTo100),
         boost.secondsTo100 >= 0.0f && throttle.secondsTo100 >= 0.0f && boost.secondsTo100 <= throttle.secondsTo100 &&
             boost.maxSpinRatio <= 1.25f});

    const Launch wheelie = launch(scene, 1.0f, false, 4.0f);
    rows.push_back({"Boost from rest, ESP off",
                    figure("nose up %.0f deg, ", wheelie.noseUp) + crashText(wheelie.crashAt), "the front rises",
                    wheelie.noseUp >= 5.0f});
    std::string released;
    bool allDown = true;
    float lastReached = 0.0f;
    // Nose-up pitch where the bike's crash window begins, degrees.
    float window = 90.0f;
    {
        HandlingTrial probe(scene);
        if (probe.ok()) window = 360.0f - probe.bike().crashAngle04;
    }
    for (float share : {0.3f, 0.6f, 0.9f}) {
        const float pitch = std::round(window * share);
        const WheelieRelease r = releaseWheelie(scene, pitch);
        if (!r.reached) continue;
        lastReached = pitch;
        const bool down = r.frontDown && !r.crashed;
        allDown = allDown && down;
        released += figure(" %.0f deg:", pitch) + (down ? " down" : (r.crashed ? " crash" : " still up"));
    }
    rows.push_back({"Boost, ESP off, back to Vertical 0.9 when the nose is up by",
                    lastReached > 0.0f ? released.substr(1) : std::string("nose never 10 deg up"),
                    figure("back down without a crash at any moment before the crash window (%.0f deg)", window),
                    lastReached > 0.0f && allDown});

    const float top = topSpeed(scene);
    rows.push_back({"Top speed, Vertical 0.9", figure("%.0f km/h", top), "at least 220 km/h", top >= 220.0f});

    // Sport bikes with both brakes stop from 100 km/h in 36-42 m, 0.95-1.15 g, in magazine and
    // motorcycle-safety braking tests, with the front tyre rolling near its peak and the rear light.
    const Stop both = stop(scene, 1.0f, true, true);
    std::string bothText;
    bool bothMet = true;
    for (float kmh : {50.0f, 100.0f, 150.0f}) {
        const Stop s = kmh == 100.0f ? both : stop(scene, 1.0f, true, true, kmh);
        bothText += figure("%.0f km/h: %.1f m, %.2f g", kmh, s.distance, s.meanG) +
                    (s.crashAt < 0.0f ? std::string() : ", " + crashText(s.crashAt)) + (kmh < 150.0f ? "; " : "");
        bothMet = bothMet && s.stopped && s.crashAt < 0.0f && s.meanG >= 0.95f && s.meanG <= 1.15f;
    }
    rows.push_back({"Both brakes, ESP on, from 50, 100 and 150 km/h", bothText, "0.95-1.15 g each, no crash", bothMet});
    const Stop half = stop(scene, 0.5f, false, true);
    const Stop full = stop(scene, 1.0f, false, true);
    // The front brake alone at full lever: 0.9-1.15 g on a rolling front tyre; a locked front is a
    // fall. Half the lever is half the torque, about 0.4-0.6 g.
    rows.push_back({"100-0 km/h, front brake alone, ESP on",
                    figure("lever 0.5: %.2f g, front sliding %.0f%% of steps; ", half.meanG, half.lockedShare * 100.0) +
                        figure("lever 1: %.1f m, %.2f g, front sliding %.0f%%", full.distance, full.meanG,
                               full.lockedShare * 100.0) +
                        (half.crashAt < 0.0f && full.crashAt < 0.0f ? "" : ", a crash"),
                    "lever 0.5: 0.4-0.6 g; lever 1: 0.9-1.15 g; sliding under 10%, no crash",
                    half.stopped && half.meanG >= 0.4f && half.meanG <= 0.6f && half.lockedShare < 0.1f &&
                        half.crashAt < 0.0f && full.stopped && full.meanG >= 0.9f && full.meanG <= 1.15f &&
                        full.lockedShare < 0.1f && full.crashAt < 0.0f});
    const Stop rear = stop(scene, 0.0f, true, true);
    rows.push_back({"100-0 km/h, rear brake alone",
                    figure("%.1f m, %.2f g, ", rear.distance, rear.meanG) + crashText(rear.crashAt),
                    "0.3-0.55 g, no crash",
                    rear.stopped && rear.meanG >= 0.3f && rear.meanG <= 0.55f && rear.crashAt < 0.0f});
    // A sport bike's fork dives 3-7 degrees under a full stop (its travel and the wheelbase).
    rows.push_back({"Nose dive, both brakes from 100 km/h", figure("%.1f deg", both.noseDive), "3-7 deg",
                    both.noseDive >= 3.0f && both.noseDive <= 7.0f});
    // Braking hard in a 37 degree lean at 91 km/h the tyres have little budget left for the stop:
    // 0.5-0.8 g on a real bike, and a front that locks in a lean falls.
    const LeanStop leaning = leanStop(scene, 91.0f, 37.0f);
    rows.push_back({"Both brakes in a 37 deg lean at 91 km/h",
                    figure("lean %.0f deg at the lever, ", leaning.leanAtLever) +
                        (leaning.fell ? std::string("falls") : figure("%.2f g", leaning.meanG)),
                    "at most 1.0 g, or a fall",
                    std::fabs(leaning.leanAtLever - 37.0f) < 5.0f && (leaning.fell || leaning.meanG <= 1.0f)});
    rows.push_back({"Nose under front braking / under throttle",
                    std::string(full.noseDive >= 0.0f ? "dives" : "rises") +
                        figure(" %.1f deg / ", std::fabs(full.noseDive)) + (throttle.squat >= 0.0f ? "lifts" : "dips") +
                        figure(" %.1f deg", std::fabs(throttle.squat)),
                    "dives / lifts", full.noseDive > 0.0f && throttle.squat > 0.0f});

    const Stop free = stop(scene, 0.5f, false, false);
    rows.push_back({"Front lever 0.5, ESP off, from 100 km/h",
                    free.stopped ? figure("stops in %.1f m, ", free.distance) + crashText(free.crashAt)
                                 : "does not stop, " + crashText(free.crashAt),
                    "stops without a crash", free.stopped && free.crashAt < 0.0f});
    const Stop stoppie = stop(scene, 1.0f, false, false);
    rows.push_back(
        {"Full front lever, ESP off, from 100 km/h",
         (stoppie.rearLiftAt < 0.0f ? std::string("rear never lifts")
                                    : figure("rear lifts at %.2f s", stoppie.rearLiftAt)) +
             ", " + crashText(stoppie.crashAt) +
             figure(" (%.2f g, front sliding %.0f%%)", stoppie.meanG, stoppie.lockedShare * 100.0),
         "the rear visibly lifts before any flip",
         stoppie.rearLiftAt >= 0.0f && (stoppie.crashAt < 0.0f || stoppie.rearLiftAt + 0.3f < stoppie.crashAt)});

    const Turn tight = turn(scene, 120.0f, 1.0f);
    rows.push_back({"Tightest steady turn at 120 km/h (full bar)",
                    tight.fell ? std::string("falls") : figure("radius %.0f m, %.2f g", tight.radius, tight.lateralG),
                    "radius under 150 m", !tight.fell && tight.radius < 150.0f});
    std::string turns;
    bool standing = true;
    float worstLean = 0.0f;
    for (float kmh : {60.0f, 90.0f, 120.0f, 150.0f}) {
        for (float steer : {0.5f, -1.0f}) {
            const Turn t = (kmh == 120.0f && steer == 1.0f) ? tight : turn(scene, kmh, steer);
            standing = standing && !t.fell;
            if (!t.fell) worstLean = std::max(worstLean, t.leanError);
            if (t.fell) turns += figure("%.0f km/h bar %.1f falls; ", kmh, steer);
        }
    }
    rows.push_back({"Steady turns 60-150 km/h (bar 0.5 and full), lean against atan(v^2/gR)",
                    turns + figure("lean within %.1f deg", worstLean), "never falls; within 2 deg",
                    standing && worstLean <= 2.0f});

    // At 60 km/h with the throttle held still at each setting near the one that keeps the speed, on
    // bars from a gentle turn to the full bar: a bike stays up on any line under about 1.0 g, and
    // its sport tyres carry no more than about 1.2 g.
    std::string steady;
    bool steadyMet = true;
    float steadyTop = 0.0f;
    int steadyRuns = 0;
    for (float bar : {0.3f, 0.6f, 1.0f}) {
        for (float throttle : {0.2f, 0.25f, 0.3f, 0.35f, 0.4f}) {
            const Turn t = turn(scene, 60.0f, bar, throttle);
            ++steadyRuns;
            if (t.fell) {
                steadyMet = false;
                steady += figure("bar %.1f throttle %.2f falls; ", bar, throttle);
            } else {
                steadyTop = std::max(steadyTop, t.lateralG);
            }
        }
    }
    rows.push_back({"Steady turns at 60 km/h, throttle held at 0.2-0.4, bar 0.3-1",
                    steady + figure("%.0f runs, up to %.2f g without a fall", steadyRuns, steadyTop),
                    "never falls; at most 1.2 g", steadyMet && steadyTop <= 1.2f});

    const Skid skid = rearSkid(scene);
    rows.push_back({"Rear brake at 60 km/h with a little steering",
                    figure("tail out %.0f deg, ", skid.maxSlide) + (skid.crashed ? "falls" : "stays up"),
                    "tail out at most 45 deg", skid.maxSlide <= 45.0f});

    const Coast coast = coastOutOfReverse(scene);
    rows.push_back({"Coasting out of reverse",
                    coast.stoppedAfter < 0.0f ? std::string("still creeping after 10 s")
                                              : figure("stops after %.1f s, ", coast.stoppedAfter) +
                                                    (coast.toggledBack ? "reverse toggles back" : "no toggle back"),
                    "comes to rest within 3 s",
                    coast.stoppedAfter >= 0.0f && coast.stoppedAfter <= 3.0f && coast.toggledBack});

    std::string restarts;
    bool restartsOk = true;
    for (int steps : {1, 5, 25}) {
        const Restart r = restartAfterSideCrash(scene, steps);
        const bool ok = r.onWheels && r.rideOffKmh > 20.0f;
        restartsOk = restartsOk && ok;
        restarts += std::to_string(steps) + (steps == 1 ? " step: " : " steps: ") +
                    (r.onWheels ? figure("on its wheels, rides off at %.0f km/h", r.rideOffKmh)
                                : std::string("not on its wheels")) +
                    (steps == 25 ? "" : "; ");
    }
    rows.push_back({"Restart held after a side-on crash", restarts, "back on its wheels and rides off", restartsOk});

    const float rolling = restartWhileRolling(scene);
    rows.push_back(
        {"Restart while rolling at 60 km/h", figure("%.1f km/h 2 s later", rolling), "stands still", rolling <= 0.1f});

    const Rest still = rest(scene);
    rows.push_back({"60 s at rest", figure("drift %.4f m, top %.1f km/h", still.drift, still.maxSpeed),
                    "no drift, no jitter", still.drift < 0.01f && still.maxSpeed < 0.2f});

    for (Row& row : WallHit::rows(scene)) rows.push_back(std::move(row));
    return rows;
}

std::vector<HandlingManoeuvres::Row> HandlingManoeuvres::driveTable(const SceneSource& scene) {
    std::vector<Row> rows;
    // A 1200 cc parallel-twin roadster of about 55-60 kW with its rider (road tests of such
    // machines: 0-100 km/h in 3.8-5 s, the front wheel held down by the wheelie control).
    const Launch launched = launch(scene, 1.0f, true);
    rows.push_back({"0-100 km/h, full throttle",
                    (launched.secondsTo100 < 0.0f ? std::string("not reached")
                                                  : figure("%.2f s in gear %.0f", launched.secondsTo100,
                                                           static_cast<double>(launched.gearAt100))) +
                        figure(", nose up at most %.1f deg, ", launched.noseUp) + crashText(launched.crashAt),
                    "3.8-5.0 s; the wheelie control keeps the nose under 10 deg; no crash",
                    launched.secondsTo100 >= 3.8f && launched.secondsTo100 <= 5.0f && launched.noseUp < 10.0f &&
                        launched.crashAt < 0.0f});
    // 55-60 kW against an upright rider's drag tops out at 185-215 km/h.
    const float top = topSpeed(scene, 170.0f);
    rows.push_back(
        {"Top speed, Vertical 0.9", figure("%.0f km/h", top), "185-215 km/h", top >= 185.0f && top <= 215.0f});
    // Road bikes with both brakes stop at 0.95-1.15 g (magazine and motorcycle-safety braking tests).
    const Stop both = stop(scene, 1.0f, false, true);
    std::string bothText;
    bool bothMet = true;
    for (float kmh : {50.0f, 100.0f, 150.0f}) {
        const Stop st = kmh == 100.0f ? both : stop(scene, 1.0f, false, true, kmh);
        bothText += figure("%.0f km/h: %.1f m, %.2f g", kmh, st.distance, st.meanG) +
                    (st.crashAt < 0.0f ? std::string() : ", " + crashText(st.crashAt)) +
                    (st.rearLiftAt < 0.0f ? std::string() : ", rear lifts") + (kmh < 150.0f ? "; " : "");
        bothMet = bothMet && st.stopped && st.crashAt < 0.0f && st.meanG >= 0.95f && st.meanG <= 1.15f;
    }
    rows.push_back(
        {"Both brakes (Vertical -1) from 50, 100 and 150 km/h", bothText, "0.95-1.15 g each, no crash", bothMet});
    // A road bike's fork dives 3-7 degrees under a full stop (its travel and the wheelbase).
    rows.push_back({"Nose dive, both brakes from 100 km/h", figure("%.1f deg", both.noseDive), "3-7 deg",
                    both.noseDive >= 3.0f && both.noseDive <= 7.0f});
    // The rider's balance keeps a bike up on any steady line its tyres hold below about 1.0 g.
    std::string turns;
    bool standing = true;
    float most = 0.0f;
    for (float kmh : {60.0f, 90.0f}) {
        for (float bar : {0.3f, 0.6f, 1.0f, -1.0f}) {
            const Turn t = turn(scene, kmh, bar);
            if (t.fell) {
                if (t.lateralG < 1.0f) standing = false;
                turns += figure("%.0f km/h bar %.1f falls; ", kmh, bar);
            } else {
                most = std::max(most, t.lateralG);
            }
        }
    }
    rows.push_back({"Steady turns at 60 and 90 km/h, bar 0.3 to full both ways, the speed held",
                    turns + figure("up to %.2f g without a fall", most), "never falls below 1.0 g", standing});
    return rows;
}

HandlingManoeuvres::CarBend HandlingManoeuvres::carBend(const SceneSource& scene) {
    CarBend result;
    HandlingTrial trial(scene);
    if (!trial.ok() || trial.vehicle() != HandlingTrial::Vehicle::Car) return result;
    // The bend: from the end of the first straight round a half circle to the right.
    const Vector3 centre = Vector3{TestTrack::kRadius, 0.0f, TestTrack::kStraight};
    const Vector3 entry = TestTrack::pointAt(TestTrack::kStraight);
    trial.moveTo(entry.x, entry.z - 30.0f);
    trial.settle(kSettle);
    const float rest = trial.leanRight();
    trial.launch(50.0f);
    const TrafficCarDrive& car = trial.car();
    const float wheelbase = trial.wheelbase();
    std::vector<float> lateral;
    double rollSum = 0.0, gSum = 0.0;
    float peak = 0.0f;
    float target = 50.0f;
    bool entered = false;
    trial.run(20.0f, [&](HandlingTrial& t) {
        const Vector3 p = t.root().position();
        const Vector3 v = t.body().velocity();
        const float speed = Vector3{v.x, 0.0f, v.z}.magnitude();
        const float kmh = speed * 3.6f;
        // Along the line: the straight's last metres, then the circle.
        if (entered && p.z < centre.z) return false;  // round the half circle
        const bool inBend = p.z >= centre.z;
        entered = entered || inBend;
        const Vector3 radial = Vector3{p.x - centre.x, 0.0f, p.z - centre.z};
        const float off = inBend ? radial.magnitude() - TestTrack::kRadius : entry.x - p.x;  // m outwards
        const Vector3 tangent = inBend ? Vector3{-radial.z, 0.0f, radial.x}.normalized() * -1.0f : Vector3::forward();
        const Vector3 heading = Vector3{t.root().forward().x, 0.0f, t.root().forward().z}.normalized();
        const float headingError = std::asin(std::clamp(Vector3::cross(heading, tangent).y, -1.0f, 1.0f));
        // Steer angle: the circle's own (atan of wheelbase over radius), more as the car runs wide
        // or points out of the line.
        const float ahead = inBend ? std::atan(wheelbase / TestTrack::kRadius) : 0.0f;
        const float angle = ahead + 0.05f * off + 1.0f * headingError;  // rad
        const float share = std::clamp(car.CurrentSpeed / car.steerLimitSpeed, 0.0f, 1.0f);
        const float limit = (car.maxSteerAngle + (car.highSpeedSteerAngle - car.maxSteerAngle) * share) * kPi / 180.0f;
        t.input().Horizontal = std::clamp(angle / limit, -1.0f, 1.0f);
        if (inBend) target += 5.0f * HandlingTrial::kFrameDelta;
        t.input().Vertical = std::clamp(0.2f + 0.1f * (target - kmh), -0.3f, 1.0f);
        if (t.crashed()) {
            result.tipped = true;
            return false;
        }
        if (!inBend) return true;
        if (std::fabs(off) > 3.0f) return false;  // run wide: the tyres gave out
        const float g = std::fabs(t.yawRate()) * speed / HandlingTrial::kGravity;
        lateral.push_back(g);
        constexpr std::size_t kWindow = 30;  // frames: 0.5 s
        if (lateral.size() >= kWindow) {
            float mean = 0.0f;
            for (std::size_t k = lateral.size() - kWindow; k < lateral.size(); ++k) mean += lateral[k];
            peak = std::max(peak, mean / static_cast<float>(kWindow));
        }
        if (g > 0.2f && g < 0.5f) {
            rollSum += std::fabs(t.leanRight() - rest);
            gSum += g;
        }
        return true;
    });
    result.peakLateralG = peak;
    result.rollPerG = gSum > 0.0 ? static_cast<float>(rollSum / gSum) : 0.0f;
    return result;
}

float HandlingManoeuvres::carStraightDrift(const SceneSource& scene) {
    HandlingTrial trial(scene);
    if (!trial.ok() || trial.vehicle() != HandlingTrial::Vehicle::Car) return 0.0f;
    // Flat grass beyond the track's outside, m.
    trial.moveTo(-150.0f, -200.0f);
    trial.settle(kSettle);
    trial.launch(80.0f);
    trial.run(2.0f, [](HandlingTrial& t) {
        t.input().Vertical = 0.3f;
        return true;
    });
    auto heading = [&trial] {
        const Vector3 f = trial.root().forward();
        return std::atan2(f.x, f.z) * 180.0f / kPi;
    };
    const float from = heading();
    const float seconds = trial.run(20.0f, [](HandlingTrial& t) {
        t.input().Vertical = 0.3f;
        t.input().Horizontal = 0.0f;
        return !t.crashed();
    });
    return seconds > 0.0f ? (heading() - from) / seconds : 0.0f;
}

std::vector<HandlingManoeuvres::Row> HandlingManoeuvres::playerCarTable(const SceneSource& scene) {
    std::vector<Row> rows;
    // A 1.2 t front-drive car with 250 N m to 6800 rpm (about 180 kW): hot hatches of that
    // power-to-weight run 0-100 km/h in 5.5-7.5 s, their front tyres at the grip limit in first.
    const Launch launched = launch(scene, 1.0f, false, 20.0f);
    rows.push_back({"0-100 km/h, full pedal",
                    launched.secondsTo100 < 0.0f
                        ? std::string("not reached")
                        : figure("%.2f s in gear %.0f", launched.secondsTo100, static_cast<double>(launched.gearAt100)),
                    "5.5-7.5 s", launched.secondsTo100 >= 5.5f && launched.secondsTo100 <= 7.5f});
    // Road cars on summer tyres without ABS stop from 100 km/h in 35-45 m at 0.8-1.0 g.
    const Stop stopped = stop(scene, 1.0f, false, false);
    rows.push_back(
        {"100-0 km/h, full brake pedal",
         figure("%.1f m, %.2f g, fronts sliding %.0f%%", stopped.distance, stopped.meanG, stopped.lockedShare * 100.0) +
             (stopped.crashAt < 0.0f ? "" : ", tips"),
         "35-45 m, 0.8-1.0 g",
         stopped.stopped && stopped.distance >= 35.0f && stopped.distance <= 45.0f && stopped.meanG >= 0.8f &&
             stopped.meanG <= 1.0f && stopped.crashAt < 0.0f});
    // Skidpad tests of road cars on dry asphalt: 0.8-0.95 g at the limit, the body rolling 4-8
    // degrees per g on its springs and anti-roll bars.
    const CarBend bend = carBend(scene);
    rows.push_back(
        {"Lateral limit, 70 m bend at a rising speed",
         figure("peak %.2f g, roll %.1f deg/g", bend.peakLateralG, bend.rollPerG) + (bend.tipped ? ", tips" : ""),
         "0.8-0.95 g; 4-8 deg/g",
         !bend.tipped && bend.peakLateralG >= 0.8f && bend.peakLateralG <= 0.95f && bend.rollPerG >= 4.0f &&
             bend.rollPerG <= 8.0f});
    // A symmetric car with the wheel straight runs straight.
    const float drift = carStraightDrift(scene);
    rows.push_back({"Straight running, pedal held at 0.3 and the wheel straight, 20 s",
                    figure("turns %.4f deg/s", drift), "at most 0.002 deg/s", std::fabs(drift) <= 0.002f});
    return rows;
}

std::vector<HandlingManoeuvres::Row> HandlingManoeuvres::pedalTable(const SceneSource& scene) {
    std::vector<Row> rows;
    // Each bike of the choice with its 75 kg rider against what riders of such bikes do on a flat
    // road at the power and drag area of the tuning. From a standing start at the sustained power
    // (250 W and 230 W) the road bike reaches 25 km/h in 8-14 s, the mountain bike 20 km/h in 6-12 s
    // (their kinetic energy alone takes 8 and 6 s of it); at 90 % of the legs a road bike on the
    // hoods holds 30-38 km/h, a mountain bike sitting up 24-32 km/h; both levers stop it at
    // 0.4-0.6 g, short of pitching over the front wheel (the centre of mass 1 m up and 0.6 m behind
    // the front contact: 0.6 g); a steady turn at 20 km/h leans as atan(v^2 / gR) says.
    struct Bike {
        const char* name;
        float launchKmh, launchLow, launchHigh;
        float topLow, topHigh;
    };
    const Bike bikes[] = {{"Road bike", 25.0f, 8.0f, 14.0f, 30.0f, 38.0f},
                          {"Mountain bike", 20.0f, 6.0f, 12.0f, 24.0f, 32.0f}};
    for (int choice = 0; choice < 2; ++choice) {
        const Bike& bike = bikes[choice];
        const std::string name = bike.name;
        const Launch launched = launch(scene, 1.0f, false, 15.0f, choice);
        const float seconds = bike.launchKmh == 25.0f ? launched.secondsTo25 : launched.secondsTo20;
        rows.push_back({name + figure(": 0-%.0f km/h, full pedal", bike.launchKmh),
                        (seconds < 0.0f ? std::string("not reached in 15 s") : figure("%.1f s", seconds)) +
                            (launched.crashAt < 0.0f ? "" : ", " + crashText(launched.crashAt)),
                        figure("%.0f-%.0f s", bike.launchLow, bike.launchHigh),
                        seconds >= bike.launchLow && seconds <= bike.launchHigh && launched.crashAt < 0.0f});
        const float top = topSpeed(scene, 25.0f, choice);
        rows.push_back({name + ": top speed on the flat, Vertical 0.9", figure("%.1f km/h", top),
                        figure("%.0f-%.0f km/h", bike.topLow, bike.topHigh),
                        top >= bike.topLow && top <= bike.topHigh});
        const Stop stopped = stop(scene, 1.0f, false, false, 25.0f, choice);
        rows.push_back({name + ": both levers from 25 km/h",
                        figure("%.1f m, %.2f g, ", stopped.distance, stopped.meanG) + crashText(stopped.crashAt),
                        "0.4-0.6 g, no crash",
                        stopped.stopped && stopped.meanG >= 0.4f && stopped.meanG <= 0.6f && stopped.crashAt < 0.0f});
        std::string turns;
        bool held = true;
        for (float bar : {0.5f, -0.5f}) {
            const Turn t = turn(scene, 20.0f, bar, -1.0f, choice);
            turns += t.fell ? figure("bar %.1f falls; ", bar)
                            : figure("bar %.1f: radius %.0f m, %.2f g, ", bar, t.radius, t.lateralG) +
                                  figure("lean off by %.1f deg; ", t.leanError);
            held = held && !t.fell && t.leanError <= 2.0f && t.lateralG > 0.05f;
        }
        rows.push_back({name + ": steady turns at 20 km/h, bar 0.5 both ways", turns.substr(0, turns.size() - 2),
                        "stays up, lean within 2 deg of atan(v^2/gR)", held});
    }
    return rows;
}

HandlingManoeuvres::CarLimit HandlingManoeuvres::carLimit(int kind) {
    constexpr float kStep = 0.02f;      // s, one physics step a frame
    constexpr float kKmh = 60.0f;       // km/h
    constexpr float kSteerRate = 1.0f;  // degrees per second
    CarLimit result;
    Engine engine;
    engine.service<Physics>();
    Scene& scene = engine.scene();
    scene.createObject("ground").addComponent<PlaneCollider>();
    Transform& pool = scene.createObject("cars").transform();
    Transform& car = Highway::buildCar(engine, static_cast<Highway::CarKind>(kind), pool);
    car.setPosition({0.0f, 0.15f, 0.0f});
    for (ESVehicleAI* driver : car.gameObject().getComponentsInChildren<ESVehicleAI>()) driver->setEnabled(false);
    Rigidbody* body = car.gameObject().getComponent<Rigidbody>();
    const std::vector<WheelCollider*> wheels = car.gameObject().getComponentsInChildren<WheelCollider>();
    if (!body || wheels.empty()) return result;
    for (int i = 0; i < 50; ++i) engine.runFrame(kStep);  // on the springs
    const float v = kKmh / 3.6f;
    body->setVelocity(car.forward() * v);
    for (WheelCollider* w : wheels) w->rpm = v / (2.0f * kPi * w->radius) * 60.0f;
    std::vector<float> lateral;
    double rollSum = 0.0, gSum = 0.0;
    float steer = 0.0f;
    float peak = 0.0f;
    for (int i = 0; i < static_cast<int>(30.0f / kStep); ++i) {
        const Vector3 velocity = body->velocity();
        const float speed = Vector3::dot(velocity, car.forward());
        for (WheelCollider* w : wheels) {
            w->brakeTorque = 0.0f;
            w->motorTorque = std::clamp(400.0f * (v - speed), -200.0f, 800.0f);
            if (w->center.z > 0.0f || w->transform().localPosition().z > 0.0f) w->steerAngle = steer;
        }
        steer += kSteerRate * kStep;
        engine.runFrame(kStep);
        const float g = std::fabs(body->angularVelocity().y) * velocity.magnitude() / HandlingTrial::kGravity;
        lateral.push_back(g);
        if (lateral.size() >= 25) {
            float mean = 0.0f;
            for (std::size_t k = lateral.size() - 25; k < lateral.size(); ++k) mean += lateral[k];
            peak = std::max(peak, mean / 25.0f);
        }
        const float roll = std::fabs(std::asin(std::clamp(car.right().y, -1.0f, 1.0f))) * 180.0f / kPi;
        if (roll > 45.0f) {
            result.tipped = true;
            break;
        }
        if (g > 0.2f && g < 0.5f) {
            rollSum += roll;
            gSum += g;
        }
        if (speed < 0.5f * v) break;  // sliding off the circle
    }
    result.peakLateralG = peak;
    result.rollPerG = gSum > 0.0 ? static_cast<float>(rollSum / gSum) : 0.0f;
    return result;
}

std::vector<HandlingManoeuvres::Row> HandlingManoeuvres::carTable(const SceneSource& scene) {
    std::vector<Row> rows;
    if (scene.name() != Highway::kName) return rows;
    // Lateral limits of road cars on dry asphalt by class (skidpad tests): a saloon 0.8-0.9 g, a
    // van 0.7-0.8 g, a small truck 0.55-0.7 g (it may tip instead); body roll 4-8 degrees per g
    // from the springs and anti-roll bars.
    struct Class {
        const char* name;
        float low, high;
    };
    const Class classes[] = {{"saloon", 0.8f, 0.9f}, {"van", 0.7f, 0.8f}, {"truck", 0.55f, 0.7f}};
    for (int kind = 0; kind < 3; ++kind) {
        const Class& c = classes[kind];
        const CarLimit limit = carLimit(kind);
        rows.push_back({std::string("Traffic ") + c.name + ", ramp steer at 60 km/h",
                        figure("peak %.2f g, roll %.1f deg/g", limit.peakLateralG, limit.rollPerG) +
                            (limit.tipped ? ", tips" : ""),
                        figure("%.2f-%.2f g; ", c.low, c.high) + "4-8 deg/g",
                        (limit.tipped || (limit.peakLateralG >= c.low && limit.peakLateralG <= c.high)) &&
                            limit.rollPerG >= 4.0f && limit.rollPerG <= 8.0f});
    }
    return rows;
}

// Cells are joined as they are, without escaping, so a row text must not contain a vertical bar or
// a line break. No rows give just the header.
std::string HandlingManoeuvres::markdown(const std::vector<Row>& rows) {
    std::string out = "| Manoeuvre | Measured | Target | Met |\n|---|---|---|---|\n";
    for (const Row& row : rows) {
        out += "| " + row.manoeuvre + " | " + row.measured + " | " + row.target + " | " + (row.met ? "yes" : "**no**") +
               " |\n";
    }
    return out;
}

}  // namespace lanesplit
