/*
 * Drives one looping audio source from the state of the car's drive and gearbox. Each physics step
 * runs in a fixed order: the clip is chosen and the source started if silent, then the fuel rule
 * may stop it again, then pitch and mix are written. Swapping the first two would let a car with
 * an empty tank sound. The source, drive and gearbox must be on the car's object, because the step
 * uses them without a check.
 */
#include "traffic/ESAudioSystem.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/outside/TrafficCarDrive.h"
#include "platform/outside/TrafficCarFuel.h"
#include "platform/outside/TrafficCarGearbox.h"

namespace lanesplit {

namespace {

constexpr double kAccelThreshold = 0.15;  // |Accel| of an open throttle, compared in double precision
constexpr float kCoastSpeed = 5.0f;       // above it coasting plays the decelerating clip, speed unit
constexpr float kIdleRpm = 0.5f;          // engine speed at or below which neutral idles, rpm
constexpr double kSpinMargin = 0.1;       // slip beyond sliplimit that counts as spinning on the spot
constexpr float kSpinSpeed = 0.3f;        // below it the car counts as standing, speed unit

}  // namespace

void ESAudioSystem::start() {
    gearshift = getComponent<TrafficCarGearbox>();
    vehiclecontroller = getComponent<TrafficCarDrive>();
    audiosource = getComponent<AudioSource>();
    if (audiosource) audiosource->loop = true;
}

void ESAudioSystem::fixedUpdate() {
    AudioSource& source = *audiosource;
    chooseClip(source);
    followFuel(source);
    setPitch(source);
    // Written every step, so a change to either field is heard while the car runs.
    source.spatialBlend = spatialblend;
    source.reverbZoneMix = reverb;
}

void ESAudioSystem::chooseClip(AudioSource& source) {
    const TrafficCarDrive& drive = *vehiclecontroller;
    if (_soundtype == SoundType::Advanced) {
        if (!drive.Neutral) {
            const double accel = std::fabs(static_cast<double>(drive.Accel));
            // A float widened to double never equals 0.15 exactly, so for a number just one of
            // these two tests holds: 0.15f widens to about 0.150000006 and counts as open
            // throttle. The absolute value makes reverse throttle count too.
            if (accel >= kAccelThreshold) source.setClip(acceleratehigh.get());
            if (accel <= kAccelThreshold) {
                source.setClip(drive.CurrentSpeed > kCoastSpeed ? deccelarate.get() : acceleratelow.get());
            }
        } else if (gearshift->EngineRpm <= kIdleRpm && drive.Accel == 0.0f) {
            // Idling needs both an engine at or below 0.5 rpm and a throttle of exactly 0.
            source.setClip(idle.get());
        } else {
            source.setClip(acceleratehigh.get());
        }
    } else {
        source.setClip(enginesound.get());
        if (!source.isPlaying()) source.play();
    }
    // Also restarts a source that followFuel stopped in an earlier step; while the tank stays
    // empty, followFuel stops it again within the same step.
    if (!source.isPlaying()) source.play();
}

void ESAudioSystem::followFuel(AudioSource& source) {
    const TrafficCarDrive& drive = *vehiclecontroller;
    // Leaves before fuelmanager is read, so a car that does not use fuel needs none.
    if (!drive.usefuel) return;
    const bool empty = drive.fuelmanager->Empty;
    if (empty && source.isPlaying()) source.stop();
    if (!empty && !source.isPlaying()) source.play();
}

void ESAudioSystem::setPitch(AudioSource& source) {
    const TrafficCarDrive& drive = *vehiclecontroller;
    const TrafficCarGearbox& gearbox = *gearshift;
    // All four conditions must hold: the wheels turn, the slip in either direction exceeds the
    // limit by more than 0.1, the car is nearly standing, and the player's vertical axis is in
    // use. With a sliplimit of 0.4, the slip must pass 0.5.
    const bool spinning = drive.Rpm != 0.0f && std::fabs(gearbox.forwardSlip) > gearbox.sliplimit + kSpinMargin &&
                          drive.CurrentSpeed < kSpinSpeed && engine().service<Input>().getAxis("Vertical") != 0.0f;
    if (spinning) {
        source.pitch = gearbox.forwardSlip;
    } else if (PitchMultiplier != 0.0f) {
        // With the default fields, 100 rpm gives 100 / 100 + 0.5 = 1.5.
        source.pitch = gearbox.EngineRpm / PitchMultiplier + PitchModifier;
    } else {
        // A zero multiplier would make the pitch infinite (or NaN at rest): the engine speed's
        // share is left out.
        source.pitch = PitchModifier;
    }
}

void ESAudioSystem::visitFields(FieldVisitor& v) {
    v.field("audiosource", audiosource);
    v.field("vehiclecontroller", vehiclecontroller);
    v.field("gearshift", gearshift);
    v.field("PitchModifier", PitchModifier);
    v.field("PitchMultiplier", PitchMultiplier);
    v.field("VolumeMultiplier", VolumeMultiplier);
    v.field("StartVolume", StartVolume);
    v.field("reverb", reverb);
    v.field("enginesound", enginesound);
    v.field("acceleratehigh", acceleratehigh);
    v.field("acceleratelow", acceleratelow);
    v.field("deccelarate", deccelarate);
    v.field("idle", idle);
    v.field("spatialblend", spatialblend);
    v.field("_soundtype", _soundtype);
}

}  // namespace lanesplit
