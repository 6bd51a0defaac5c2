#include "rider/EngineSoundBridge.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/outside/RaceDirector.h"

namespace lanesplit {

namespace {
constexpr float kRpmLimit = 5400.0f;  // rpm handed to the synthesizer as its limit
constexpr int kSimpleControl = 1;     // keyboard or joystick axes
constexpr int kTouchControl = 2;      // on-screen controls

void deactivate(const Ref<GameObject>& sound) {
    if (sound) sound->setActive(false);
}
}  // namespace

void EngineSoundBridge::start() {
    log().info("BIKE = " + (bike ? bike->name() : std::string()));
    resMob = getComponent<EngineSoundSynth>();
    resMob->maxRPMLimit = kRpmLimit;
    const MotorbikeDrive& drive = *bikeDrive;
    deactivate(drive.bikeSounds.HighEngine);
    deactivate(drive.bikeSounds.LowEngine);
    deactivate(drive.bikeSounds.IdleEngine);
    resMob->carMaxSpeed = drive.bikeSetting.LimitForwardSpeed;
    currentSavedGear = drive.currentGear;
}

void EngineSoundBridge::update() {
    if (!bikeDrive) {
        const RaceDirector* director = RaceDirector::instance(engine());
        bikeDrive = director && director->player ? director->player->getComponent<MotorbikeDrive>() : nullptr;
        return;
    }
    const MotorbikeDrive& drive = *bikeDrive;
    EngineSoundSynth& synth = *resMob;
    synth.engineCurrentRPM = drive.motorRPM + drive.bikeSetting.idleRPM;
    synth.carCurrentSpeed = drive.speed;
    synth.isShifting = drive.shift;
    if (drive.controlMode == kSimpleControl) {
        const float v = engine().service<Input>().getAxis("Vertical");
        if (v >= gasPedalSensity) throttlePressed(drive);
        else if (v > -gasPedalSensity) synth.gasPedalPressing = false;
        // Braking or reversing keeps the throttle flag as it was.
    }
    if (drive.controlMode == kTouchControl) {
        if (drive.accelFwd == 1.0f) throttlePressed(drive);
        else synth.gasPedalPressing = false;
    }
}

// The synthesizer hears the throttle open unless the drive is changing gear, when it hears the
// throttle closed and a shift under way. A change is recognised by the drive's own shift flag,
// which it raises for the length of every change; the gear saved before the first frame is kept
// as the record of where the ride began, since a comparison with it would call every frame after
// the first change a shift.
void EngineSoundBridge::throttlePressed(const MotorbikeDrive& drive) {
    EngineSoundSynth& synth = *resMob;
    if (!drive.shift) {
        synth.gasPedalPressing = true;
    } else {
        synth.gasPedalPressing = false;
        synth.isShifting = true;
    }
}

void EngineSoundBridge::visitFields(FieldVisitor& v) {
    v.field("bikeDrive", bikeDrive);
    v.field("gasPedalSensity", gasPedalSensity);
    v.field("resMob", resMob);
    v.field("currentSavedGear", currentSavedGear);
    v.field("bike", bike);
}

}  // namespace lanesplit
