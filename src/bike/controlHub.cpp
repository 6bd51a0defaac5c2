/*
 * Exposes the record's fields to a visitor, each under its own name, and looks the record up
 * through its carrier object.
 */
#include "bike/controlHub.h"

#include "platform/scene/Scene.h"

namespace lanesplit {

void controlHub::visitFields(FieldVisitor& v) {
    v.field("Vertical", Vertical);
    v.field("Horizontal", Horizontal);
    v.field("VerticalMassShift", VerticalMassShift);
    v.field("HorizontalMassShift", HorizontalMassShift);
    v.field("ESPMode", ESPMode);
    v.field("rearBrakeOn", rearBrakeOn);
    v.field("restartBike", restartBike);
    v.field("fullRestartBike", fullRestartBike);
    v.field("reverse", reverse);
}

controlHub* findRiderInputRecord(const Scene& scene) {
    GameObject* carrier = scene.find(controlHub::kObjectName);
    // The carrier may be null, so it is tested before its component is requested.
    return carrier ? carrier->getComponent<controlHub>() : nullptr;
}

}  // namespace lanesplit
