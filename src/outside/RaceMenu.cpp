/*
 * Previews palette colours on a vehicle and applies the chosen one; SelectColor stores the index
 * that ApplyColor uses later.
 */
#include "outside/RaceMenu.h"

#include "platform/scene/Color32Field.h"

namespace lanesplit {

void RaceMenu::SelectColor(int index) {
    if (!vehicle || index < 0 || index >= static_cast<int>(palette.size())) return;
    savedColor = vehicle->CurrentColor;
    chosenColor = index;
    vehicle->SetTempColor(palette[std::size_t(index)]);
}

void RaceMenu::ApplyColor() {
    // The index is checked again because the palette or chosenColor may have changed since the
    // choice.
    if (!vehicle || chosenColor < 0 || chosenColor >= static_cast<int>(palette.size())) return;
    vehicle->CurrentColor = palette[std::size_t(chosenColor)];
    vehicle->SetColor();
}

void RaceMenu::visitFields(FieldVisitor& v) {
    v.field("vehicle", vehicle);
    const std::size_t count = v.beginList("palette", palette.size());
    // The visitor may report another length than the list has, so the list is resized before its
    // entries are visited.
    if (count != palette.size()) palette.resize(count);
    for (Color32& colour : palette) visitColor32(v, "", colour);
    v.endList();
    v.field("chosenColor", chosenColor);
    visitColor32(v, "savedColor", savedColor);
}

}  // namespace lanesplit
