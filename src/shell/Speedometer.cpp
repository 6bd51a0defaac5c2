/*
 * Looks up the chase camera once at start, takes the bike from that camera's look-at target as
 * soon as there is one, and then rewrites the labels every frame. Until a bike is known, update
 * returns before it touches a label or counts the frame.
 */
#include "shell/Speedometer.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Transform.h"
#include "shell/DriveTexts.h"
#include "shell/HudFrameCounter.h"

namespace lanesplit {

void Speedometer::speedText(std::string& text, float milesPerHour) {
    // Negative zero (a bike creeping back) reads 0, and a speed that is not a number reads 0.
    const float rounded = std::isfinite(milesPerHour) ? Mathf::roundToEven(milesPerHour) + 0.0f : 0.0f;
    DriveTexts::setNumber(text, DriveTexts::truncated(rounded));
    text += " Mph";
}

void Speedometer::start() {
    if (const GameObject* camera = scene().find(kCameraName)) cam = camera->getComponent<PedalChaseCamera>();
}

void Speedometer::update() {
    const PedalChaseCamera* camera = cam.get();
    // A controller that is already set is kept, so a later change of the camera's target does not
    // switch the bike shown.
    if (camera && camera->lookAt && !controller)
        controller = camera->lookAt->gameObject().getComponent<PedalBikeBody>();
    const PedalBikeBody* bike = controller.get();
    if (!bike) return;
    if (TextLabel* label = mph.get()) speedText(label->text, bike->currentSpeed * bike->msToMph);
    if (TextLabel* label = gear.get()) {
        label->text.assign("Gear ");
        // Gears count from zero, so 0 shows as "Gear 1"; the widening comes first so that the
        // addition is done in long long.
        DriveTexts::appendNumber(label->text, static_cast<long long>(bike->currentGear) + 1);
    }
    engine().service<HudFrameCounter>().drawn(time().frameCount());
}

void Speedometer::visitFields(FieldVisitor& v) {
    v.field("cam", cam);
    v.field("controller", controller);
    v.field("mph", mph);
    v.field("gear", gear);
}

}  // namespace lanesplit
