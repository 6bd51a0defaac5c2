#include "rider/BikeAudio.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeController.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Precondition.h"
#include "platform/physics/WheelCollider.h"

namespace lanesplit {

namespace {
// Skid rules: the rear slides once the brake stage has cut its sideways grip below half, and any
// skid needs the bike moving faster than this.
constexpr float kRearSlideStiffness = 0.5f;  // sideways friction stiffness
constexpr float kSkidSpeed = 1.0f;           // km/h

// A volume as the mixer takes it: the cross-fade runs past 0 and 1 when the engine speed passes
// MaxEngineRPM, which only means silent or full.
float audible(float volume) { return std::clamp(volume, 0.0f, 1.0f); }
}  // namespace

Routine BikeAudio::playEngineWorkSound() {
    co_await WaitSeconds{1.0f};
    // The sources may have gone with their object during the wait.
    if (engineSource) {
        engineSource->setClip(IdleRPM.get());
        engineSource->play();
    }
    if (highRPMAudio) highRPMAudio->play();
}

void BikeAudio::start() {
    highRPMAudio = &gameObject().addComponent<AudioSource>([this](AudioSource& s) {
        s.loop = true;
        s.playOnAwake = false;
        s.setClip(highRPM.get());
        s.pitch = 0.0f;
        s.volume = 0.0f;
    });
    skidSound = &gameObject().addComponent<AudioSource>([this](AudioSource& s) {
        s.loop = false;
        s.playOnAwake = false;
        s.setClip(skid.get());
        s.pitch = 1.0f;
        s.volume = 1.0f;
    });
    linkToBike = getComponent<BikeController>();
    engineSource = getComponent<AudioSource>();
    engineSource->playOneShot(engineStartSound.get());
    startRoutine(playEngineWorkSound());
    lastGear = linkToBike->CurrentGear;
}

// A source that has gone (destroyed with its component) is skipped rather than played.
void BikeAudio::update() {
    crossFade();
    restartOnKey();
    clickOnGearChange();
    rearSkid();
    frontSkid();
}

void BikeAudio::crossFade() {
    const BikeController& bike = *linkToBike;
    LANESPLIT_PRECONDITION(bike.MaxEngineRPM > 0.0f, gameObject().name() + ".BikeController.MaxEngineRPM",
                           "must be positive for the engine sound");
    const float r = std::fabs(bike.EngineRPM / bike.MaxEngineRPM);
    if (!std::isfinite(r)) return;  // keep the last sound rather than hand the mixer a NaN
    if (engineSource) {
        engineSource->pitch = r + 1.0f;
        engineSource->volume = audible(1.0f - r);
    }
    if (highRPMAudio) {
        highRPMAudio->pitch = r;
        highRPMAudio->volume = audible(r);
    }
}

void BikeAudio::restartOnKey() {
    if (!engineSource || !engine().service<Input>().getKey(KeyCode::R)) return;
    engineSource->stop();
    engineSource->pitch = 1.0f;
    engineSource->playOneShot(engineStartSound.get());
    startRoutine(playEngineWorkSound());
}

void BikeAudio::clickOnGearChange() {
    const int gear = linkToBike->CurrentGear;
    if (lastGear == gear) return;
    if (engineSource) engineSource->playOneShot(gearingSound.get());
    lastGear = gear;
}

void BikeAudio::rearSkid() {
    if (!skidSound) return;
    const BikeController& bike = *linkToBike;
    const float s = bike.coll_rearWheel->sidewaysFriction.stiffness;
    if (s < kRearSlideStiffness && !isSkidingRear && bike.bikeSpeed > kSkidSpeed) {
        skidSound->play();
        isSkidingRear = true;
    } else if ((s >= kRearSlideStiffness && isSkidingRear) || bike.bikeSpeed <= kSkidSpeed) {
        skidSound->stop();
        isSkidingRear = false;
    }
}

void BikeAudio::frontSkid() {
    if (!skidSound) return;
    const BikeController& bike = *linkToBike;
    const float t = bike.coll_frontWheel->brakeTorque;
    if (t >= bike.frontBrakePower && !isSkidingFront && bike.bikeSpeed > kSkidSpeed) {
        skidSound->play();
        isSkidingFront = true;
    } else if ((t < bike.frontBrakePower && isSkidingFront) || bike.bikeSpeed <= kSkidSpeed) {
        skidSound->stop();
        isSkidingFront = false;
    }
}

void BikeAudio::visitFields(FieldVisitor& v) {
    v.field("linkToBike", linkToBike);
    v.field("lastGear", lastGear);
    v.field("highRPMAudio", highRPMAudio);
    v.field("skidSound", skidSound);
    v.field("engineStartSound", engineStartSound);
    v.field("gearingSound", gearingSound);
    v.field("IdleRPM", IdleRPM);
    v.field("highRPM", highRPM);
    v.field("skid", skid);
    v.field("isSkidingFront", isSkidingFront);
    v.field("isSkidingRear", isSkidingRear);
    v.field("engineSource", engineSource);
}

}  // namespace lanesplit
