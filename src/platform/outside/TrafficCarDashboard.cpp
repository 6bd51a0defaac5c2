/*
 * Copies the state of a car's drive and gearbox to two text labels and a slider once per frame.
 * The update pulls the values, and static helpers turn them into text inside the label's own
 * string.
 */
#include "platform/outside/TrafficCarDashboard.h"

#include <charconv>
#include <cmath>

namespace lanesplit {

namespace {

void appendWhole(std::string& text, float value) {
    // Not a number reads 0; beyond the range of the display, its nearest end.
    const float clamped = std::isfinite(value) ? std::fmin(std::fmax(std::round(value), -99999.0f), 99999.0f) : 0.0f;
    char digits[16];
    // to_chars writes no terminating zero, so the text is taken up to the returned end; the
    // longest result, "-99999", fits easily.
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long>(clamped) + 0L).ptr;
    text.append(digits, end);
}

}  // namespace

void TrafficCarDashboard::speedText(std::string& text, float speedUnits) {
    text.clear();
    // The sign is dropped before rounding: -87.4 reads "87 km/h".
    appendWhole(text, std::fabs(speedUnits));
    text += " km/h";
}

void TrafficCarDashboard::gearText(std::string& text, int currentGear, bool reversing, bool neutral) {
    text.clear();
    // Reversing wins over neutral when both are set.
    if (reversing) {
        text += 'R';
    } else if (neutral) {
        text += 'N';
    } else {
        text += "Gear ";
        // Gears count from 0 in the gearbox, so CurrentGear 1 reads "Gear 2".
        appendWhole(text, static_cast<float>(currentGear + 1));
    }
}

void TrafficCarDashboard::update() {
    const TrafficCarDrive* car = drive.get();
    if (!car) return;
    if (TextLabel* label = speed.get()) speedText(label->text, car->CurrentSpeed);
    const TrafficCarGearbox* box = gearbox.get();
    if (!box) return;
    if (TextLabel* label = gear.get()) gearText(label->text, box->CurrentGear, car->reversing, car->Neutral);
    if (Slider* bar = nitro.get()) {
        bar->setMaxValue(nitroCapacity);
        bar->setValue(box->nitro);
    }
}

void TrafficCarDashboard::visitFields(FieldVisitor& v) {
    v.field("drive", drive);
    v.field("gearbox", gearbox);
    v.field("speed", speed);
    v.field("gear", gear);
    v.field("nitro", nitro);
    v.field("nitroCapacity", nitroCapacity);
}

}  // namespace lanesplit
