#include "platform/outside/RiderCameraRig.h"

#include "platform/scene/GameObject.h"

namespace lanesplit {

void RiderCameraRig::CameraSwitch() {
    const int count = static_cast<int>(views.size());
    Switch = count > 0 ? (Switch + 1) % count : 0;
    showActiveView();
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
}

}  // namespace lanesplit
