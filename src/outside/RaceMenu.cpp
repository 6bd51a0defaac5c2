#include "outside/RaceMenu.h"

namespace lanesplit {

namespace {
// A 32-bit colour as scene data: its four bytes as whole numbers.
struct Color32Field {
    Color32& colour;
    void visitFields(FieldVisitor& v) {
        int channels[4] = {colour.r, colour.g, colour.b, colour.a};
        v.field("r", channels[0]);
        v.field("g", channels[1]);
        v.field("b", channels[2]);
        v.field("a", channels[3]);
        auto byte = [](int value) { return std::uint8_t(value < 0 ? 0 : (value > 255 ? 255 : value)); };
        colour = {byte(channels[0]), byte(channels[1]), byte(channels[2]), byte(channels[3])};
    }
};
}  // namespace

void RaceMenu::SelectColor(int index) {
    if (!vehicle || index < 0 || index >= static_cast<int>(palette.size())) return;
    savedColor = vehicle->CurrentColor;
    chosenColor = index;
    vehicle->SetTempColor(palette[std::size_t(index)]);
}

void RaceMenu::ApplyColor() {
    if (!vehicle || chosenColor < 0 || chosenColor >= static_cast<int>(palette.size())) return;
    vehicle->CurrentColor = palette[std::size_t(chosenColor)];
    vehicle->SetColor();
}

void RaceMenu::visitFields(FieldVisitor& v) {
    v.field("vehicle", vehicle);
    const std::size_t count = v.beginList("palette", palette.size());
    if (count != palette.size()) palette.resize(count);
    for (Color32& colour : palette) {
        Color32Field field{colour};
        v.field("", field);
    }
    v.endList();
    v.field("chosenColor", chosenColor);
    Color32Field saved{savedColor};
    v.field("savedColor", saved);
}

}  // namespace lanesplit
