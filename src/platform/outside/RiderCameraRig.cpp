#include "platform/outside/RiderCameraRig.h"

#include "platform/outside/MotorbikeDrive.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace lanesplit {

void RiderCameraRig::CameraSwitch() {
    const int count = static_cast<int>(views.size());
    Switch = count > 0 ? (Switch + 1) % count : 0;
    showActiveView();
}

void RiderCameraRig::BikeAccelForward(float amount) {
    if (MotorbikeDrive* drive = bikeScript.get()) drive->accelFwd = amount;
}

void RiderCameraRig::BikeAccelBack(float amount) {
    if (MotorbikeDrive* drive = bikeScript.get()) drive->accelBack = -amount;
}

void RiderCameraRig::BikeSteer(float amount) {
    if (MotorbikeDrive* drive = bikeScript.get()) drive->steerAmount = amount;
}

void RiderCameraRig::BikeHandBrake(bool flag) {
    if (MotorbikeDrive* drive = bikeScript.get()) drive->brake = flag;
}

void RiderCameraRig::BikeShift(bool flag) {
    if (MotorbikeDrive* drive = bikeScript.get()) drive->shift = flag;
}

void RiderCameraRig::start() { showActiveView(); }

void RiderCameraRig::showActiveView() {
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (GameObject* view = views[i].get()) view->setActive(static_cast<int>(i) == Switch);
    }
}

void RiderCameraRig::visitFields(FieldVisitor& v) {
    v.field("views", views);
    v.field("Switch", Switch);
    v.field("bikeScript", bikeScript);
    v.field("CurrentCamera", CurrentCamera);
}

}  // namespace lanesplit
