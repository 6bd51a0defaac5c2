/*
 * Polls the rig's view index and toggles two sound objects when it differs from the index last
 * applied. Missing references are first filled from the race director, and the frame that looks
 * them up ends there, so comparison starts on a later frame.
 */
#include "shell/CameraSoundSwitch.h"

#include "platform/engine/Engine.h"
#include "platform/outside/RaceDirector.h"

namespace lanesplit {

void CameraSoundSwitch::start() {
    if (engine().activeSceneBuildIndex() == kGarageBuildIndex) IsGarage = true;
    // A rig already at view 0 triggers no switch at first, so the sound objects keep the active
    // states they had until the view changes.
    currentCam = 0;
}

void CameraSoundSwitch::update() {
    if (IsGarage) return;
    if (!bikeDrive || !bikeCam) {
        // The director is expected in every riding scene; without one there is nothing to find yet.
        if (const RaceDirector* director = RaceDirector::instance(engine())) {
            const GameObject* player = director->player.get();
            bikeDrive = player ? player->getComponent<MotorbikeDrive>() : nullptr;
            bikeCam = director->bikeCameraRig.get();
        }
        return;
    }
    if (currentCam != bikeCam->Switch) CameraSwitched();
}

void CameraSoundSwitch::CameraSwitched() {
    const RiderCameraRig* rig = bikeCam.get();
    if (!rig) return;
    const bool helmetView = helmetCameraID == rig->Switch;
    if (GameObject* exterior = exteriorSound.get()) exterior->setActive(!helmetView);
    if (GameObject* helmet = helmetSound.get()) helmet->setActive(helmetView);
    currentCam = rig->Switch;
}

void CameraSoundSwitch::visitFields(FieldVisitor& v) {
    v.field("bikeDrive", bikeDrive);
    v.field("bikeCam", bikeCam);
    v.field("exteriorSound", exteriorSound);
    v.field("helmetSound", helmetSound);
    v.field("helmetCameraID", helmetCameraID);
    v.field("currentCam", currentCam);
    v.field("IsGarage", IsGarage);
}

}  // namespace lanesplit
