/*
 * Copies three rider inputs, unclamped, from the record to the car drive each physics step, after
 * start() has tried to fill in whichever reference is empty.
 */
#include "outside/TrafficCarInput.h"

#include "bike/controlHub.h"
#include "platform/outside/TrafficCarDrive.h"
#include "platform/scene/Scene.h"

namespace lanesplit {

void TrafficCarInput::start() {
    if (!record) record = findRiderInputRecord(scene());
    if (!drive) drive = getComponent<TrafficCarDrive>();
}

void TrafficCarInput::fixedUpdate() {
    controlHub* hub = record.get();
    TrafficCarDrive* car = drive.get();
    // Without a record nothing is written, so the drive's input fields are left as they were.
    if (!hub || !car) return;
    car->throttleInput = hub->Vertical;
    car->steerInput = hub->Horizontal;
    car->handbrakeInput = hub->rearBrakeOn;
}

void TrafficCarInput::visitFields(FieldVisitor& v) {
    v.field("record", record);
    v.field("drive", drive);
}

}  // namespace lanesplit
