/*
 * Passes the rider's commands to the drive, steps through the camera views and resets the bike.
 * Commands do nothing while bikeScript is empty. start records the pose that RestBike falls back
 * on, so it has to run before the first reset, and it also applies the initial Switch to the
 * views.
 */
#include "platform/outside/RiderCameraRig.h"

#include "platform/outside/MotorbikeDrive.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace lanesplit {

void RiderCameraRig::CameraSwitch() {
    const int count = static_cast<int>(views.size());
    // With three views the index runs 0, 1, 2, 0. The check on count avoids a modulo by zero when
    // the list is empty.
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
    // shift is the drive's gear-change flag too, which its gearbox rewrites every physics step;
    // shiftCommand keeps the rider's own command for the readers that mean the rider's.
    if (MotorbikeDrive* drive = bikeScript.get()) {
        drive->shift = flag;
        drive->shiftCommand = flag;
    }
}

void RiderCameraRig::RestBike() {
    // Comes before the early returns, so slow motion ends even when the request is refused or
    // there is no drive.
    time().setTimeScale(1.0f);
    const double now = time().unscaledTime();
    // lastRest_ starts at 0, so without the restCount_ test a first request early on the clock
    // would be refused. With restDelay 2, a reset at 10 s blocks requests until 12 s.
    if (restCount_ > 0 && now - lastRest_ < static_cast<double>(restDelay)) return;
    MotorbikeDrive* drive = bikeScript.get();
    if (!drive) return;
    // Recorded only once a drive is found, so a request without one neither counts nor starts the
    // delay.
    lastRest_ = now;
    ++restCount_;
    const Transform* node = lastPassedNode.get();
    const Vector3 position = node ? node->position() + Vector3{0.0f, restHeight, 0.0f} : startPosition_;
    const Quaternion rotation = node ? node->rotation() : startRotation_;
    if (Rigidbody* body = drive->getComponent<Rigidbody>()) {
        body->setAngularVelocity(Vector3::zero());
        body->setVelocity(Vector3{0.0f, restPush, 0.0f});
    }
    Transform& bike = drive->transform();
    bike.setPosition(position);
    bike.setRotation(rotation);
    drive->ResetDrive();
}

void RiderCameraRig::start() {
    if (const MotorbikeDrive* drive = bikeScript.get()) {
        startPosition_ = drive->transform().position();
        startRotation_ = drive->transform().rotation();
    }
    showActiveView();
}

void RiderCameraRig::onDestroy() {
    // A scale of 1 or more is left alone; a full stop at 0 is lifted too.
    if (time().timeScale() < 1.0f) time().setTimeScale(1.0f);
}

// Empty slots are skipped. If Switch matches no filled slot, every view is switched off and
// CurrentCamera keeps its former value.
void RiderCameraRig::showActiveView() {
    for (std::size_t i = 0; i < views.size(); ++i) {
        GameObject* view = views[i].get();
        if (!view) continue;
        const bool active = static_cast<int>(i) == Switch;
        view->setActive(active);
        if (active) CurrentCamera = view->getComponentInChildren<Camera>();
    }
}

void RiderCameraRig::visitFields(FieldVisitor& v) {
    v.field("views", views);
    v.field("Switch", Switch);
    v.field("bikeScript", bikeScript);
    v.field("CurrentCamera", CurrentCamera);
    v.field("restDelay", restDelay);
    v.field("restPush", restPush);
    v.field("restHeight", restHeight);
    v.field("lastPassedNode", lastPassedNode);
}

}  // namespace lanesplit
