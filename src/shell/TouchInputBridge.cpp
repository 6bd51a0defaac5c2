/*
 * Polls the touch buttons once per frame and turns them into rig commands, with the drive
 * supplying the speed and receiving the hard-braking flag. Without a rig nothing runs, not even
 * the minimap zoom; without a drive the speed counts as 0 and the flag is skipped.
 */
#include "shell/TouchInputBridge.h"

#include "platform/engine/Engine.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/RaceCameraDirector.h"
#include "platform/time/Time.h"

namespace lanesplit {

float TouchInputBridge::GetInput(const Ref<TouchButton>& button) const {
    const TouchButton* target = button.get();
    return target ? target->input : 0.0f;
}

void TouchInputBridge::start() {
    if (const RaceCameraDirector* director = RaceCameraDirector::instance(engine())) MiniMap = director->minimapCamera;
}

void TouchInputBridge::update() {
    RiderCameraRig* rig = Control.get();
    if (!rig) return;
    MotorbikeDrive* drive = rig->bikeScript.get();
    const float dt = time().deltaTime();
    const float speed = drive ? drive->speed : 0.0f;

    rig->BikeAccelForward(GetInput(Gas));
    const float brake = GetInput(Brake);
    rig->BikeAccelBack(brake);
    if (brake > 0.0f) {
        BrakeCount += dt;
        // Once set, the flag stays up until the button is released, even if the speed has dropped
        // to 0 by then.
        if (BrakeCount > kLongBrakePress && speed > kLongBrakeMinSpeed && drive) drive->MustBrake = true;
    } else {
        if (drive) drive->MustBrake = false;
        BrakeCount = 0.0f;
    }
    // This follows the button's own brake command: full brake while the speed is above 0, none at
    // rest. The hand brake button is no longer passed on.
    if (endRace) rig->BikeAccelBack(speed > 0.0f ? 1.0f : 0.0f);
    else rig->BikeHandBrake(GetInput(HandBrake) > 0.0f);
    // Equal input on both sides cancels to 0.
    rig->BikeSteer(GetInput(Right) - GetInput(Left));
    rig->BikeShift(GetInput(Nitro) > 0.0f);
    zoomMinimap(speed, dt);
}

void TouchInputBridge::zoomMinimap(float speed, float dt) {
    Camera* map = MiniMap.get();
    if (!map) return;
    // A reference, so the steps below change the camera itself; the full way from 150 to 350 takes
    // about 20 s.
    float& size = map->orthographicSize;
    if (speed > kFastSpeed && size < kFarSize) size += kZoomRate * dt;
    else if (speed <= kFastSpeed && size > kNearSize) size -= kZoomRate * dt;
}

void TouchInputBridge::visitFields(FieldVisitor& v) {
    v.field("Gas", Gas);
    v.field("Brake", Brake);
    v.field("Right", Right);
    v.field("Left", Left);
    v.field("HandBrake", HandBrake);
    v.field("Nitro", Nitro);
    v.field("MiniMap", MiniMap);
    v.field("Control", Control);
    v.field("endRace", endRace);
    v.field("BrakeCount", BrakeCount);
}

}  // namespace lanesplit
