/*
 * Models the engine speed, automatic shifting and nitro boost of a car. step leaves its results in
 * fields that wheelTorque and reverseWheelTorque then read, so it has to run before them in each
 * physics step. onTriggerEnter fills the nitro store that step runs down.
 */
#include "platform/outside/TrafficCarGearbox.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/outside/NitroPickup.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelHit.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace lanesplit {

namespace {

// The cast also finds classes derived from NitroPickup; the first match wins.
NitroPickup* pickupOn(const GameObject& object) {
    for (const auto& component : object.components()) {
        if (auto* pickup = dynamic_cast<NitroPickup*>(component.get())) return pickup;
    }
    return nullptr;
}

}  // namespace

void TrafficCarGearbox::step(const std::vector<Ref<WheelCollider>>& driven, float accel, bool reversing,
                             float seconds) {
    float rpm = 0.0f;
    float slip = 0.0f;
    int count = 0;
    WheelHit hit;
    for (const Ref<WheelCollider>& wheel : driven) {
        if (!wheel) continue;
        // The absolute value keeps the engine speed from going negative in reverse and stops
        // wheels turning opposite ways from cancelling out.
        rpm += std::fabs(wheel->rpm);
        wheel->getGroundHit(hit);
        slip += hit.forwardSlip;
        ++count;
    }
    if (count > 0) {
        rpm /= static_cast<float>(count);
        slip /= static_cast<float>(count);
    }
    forwardSlip = slip;
    const int last = static_cast<int>(gearRatios.size()) - 1;
    // With five ratios the gear is held to 0..4. For an empty list last is -1, and the inner max
    // keeps the upper bound from falling below the lower one, which std::clamp requires.
    CurrentGear = std::clamp(CurrentGear, 0, std::max(last, 0));
    const float ratio =
        reversing ? reverseRatio : (last >= 0 ? gearRatios[static_cast<std::size_t>(CurrentGear)] : 0.0f);
    // Wheels at 500 rpm with ratio 2 and finalDrive 4 give 4000 rpm.
    EngineRpm = rpm * ratio * finalDrive;

    // At most one gear changes per step, and EngineRpm still belongs to the gear before the shift
    // until the next step.
    if (!reversing && last >= 0) {
        if (EngineRpm > shiftUpRpm && CurrentGear < last && std::fabs(forwardSlip) <= sliplimit) {
            ++CurrentGear;
        } else if (EngineRpm < shiftDownRpm && CurrentGear > 0) {
            --CurrentGear;
        }
    }
    // Forward driving therefore starts again from the lowest gear after reversing.
    if (reversing) CurrentGear = 0;

    // Decided before the store is drawn down, so the step that uses up the last of it still gets
    // the full boost.
    boosting = accel > 0.0f && nitro > 0.0f && !reversing;
    if (boosting) nitro = std::max(0.0f, nitro - seconds);
}

float TrafficCarGearbox::wheelTorque(float accel, int drivenCount) const {
    if (drivenCount <= 0 || gearRatios.empty() || EngineRpm >= maxRpm) return 0.0f;
    const float ratio = gearRatios[static_cast<std::size_t>(std::clamp(CurrentGear, 0, int(gearRatios.size()) - 1))];
    const float boost = boosting ? nitroTorqueFactor : 1.0f;
    // With engineTorque 200, ratio 3, finalDrive 4, full throttle, no boost and two wheels, each
    // wheel gets 1200 N m.
    return engineTorque * boost * ratio * finalDrive * std::clamp(accel, 0.0f, 1.0f) / static_cast<float>(drivenCount);
}

// Nitro has no part here, as step clears boosting while reversing.
float TrafficCarGearbox::reverseWheelTorque(float accel, int drivenCount) const {
    if (drivenCount <= 0 || EngineRpm >= maxRpm) return 0.0f;
    return engineTorque * reverseRatio * finalDrive * std::clamp(accel, 0.0f, 1.0f) / static_cast<float>(drivenCount);
}

void TrafficCarGearbox::onTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    // A pickup is taken once: every collider of the car that enters it in the same step sees it
    // switched off already.
    if (!object.activeInHierarchy()) return;
    NitroPickup* pickup = pickupOn(object);
    if (!pickup) return;
    const float amount = pickup->nitroAmount();
    // A NaN added here would spoil the store for good. A pickup with an unusable amount adds
    // nothing but is still counted and removed.
    if (std::isfinite(amount) && amount > 0.0f) nitro += amount;
    ++nitroPickups;
    if (AudioClip* clip = pickup->pickUpClip(); clip && pickupSource) pickupSource->playOneShot(clip);
    // The activity check at the top relies on this switch-off to refuse a second take.
    object.setActive(false);
    object.scene().destroy(object);
}

void TrafficCarGearbox::visitFields(FieldVisitor& v) {
    v.field("gearRatios", gearRatios);
    v.field("finalDrive", finalDrive);
    v.field("engineTorque", engineTorque);
    v.field("reverseRatio", reverseRatio);
    v.field("maxRpm", maxRpm);
    v.field("shiftUpRpm", shiftUpRpm);
    v.field("shiftDownRpm", shiftDownRpm);
    v.field("sliplimit", sliplimit);
    v.field("nitroTorqueFactor", nitroTorqueFactor);
    v.field("pickupSource", pickupSource);
    v.field("CurrentGear", CurrentGear);
    v.field("EngineRpm", EngineRpm);
    v.field("forwardSlip", forwardSlip);
    v.field("nitro", nitro);
    v.field("boosting", boosting);
    v.field("nitroPickups", nitroPickups);
}

}  // namespace lanesplit
