/*
 * Copies the tank's count and remaining time to the label and slider, then reports the frame to
 * HudFrameCounter; without a tank it neither writes nor counts.
 */
#include "shell/NitrousUI.h"

#include "platform/engine/Engine.h"
#include "shell/DriveTexts.h"
#include "shell/HudFrameCounter.h"

namespace lanesplit {

void NitrousUI::start() {
    if (inTestScene) slider = getComponentInChildren<Slider>(true);
}

void NitrousUI::update() {
    const NitrousTank* tank = nitrousScript.get();
    if (!tank) return;
    Slider* fill = slider.get();
    // The maximum is set before the value, so the value lands on the scale of the tank now shown.
    if (fill) fill->setMaxValue(tank->ogTimeToEmptyTanks);
    if (TextLabel* label = tankNo.get()) {
        DriveTexts::setNumber(label->text, tank->numberOfTanks);
        label->text += 'x';
    }
    if (fill) fill->setValue(tank->timeToEmptyTank);
    engine().service<HudFrameCounter>().drawn(time().frameCount());
}

void NitrousUI::visitFields(FieldVisitor& v) {
    v.field("nitrousScript", nitrousScript);
    v.field("tankNo", tankNo);
    v.field("slider", slider);
    v.field("inTestScene", inTestScene);
}

}  // namespace lanesplit
