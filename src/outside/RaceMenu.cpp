/*
 * Keeps a ride menu's choice of vehicle, paint and place as list indices and turns it into a scene
 * load. Each frame update reads which panel row was stepped or activated and passes it to the
 * matching step method, which moves an index and has showChoice rewrite the row texts. Vehicle and
 * place depend on each other: a place can refuse a vehicle, so both steppers ask carries. Starting
 * the ride copies the choice into the engine's RideChoice service before the place's scene is
 * loaded.
 */
#include "outside/RaceMenu.h"

#include "platform/engine/Engine.h"
#include "platform/outside/RideChoice.h"
#include "platform/scene/Color32Field.h"

namespace lanesplit {

namespace {

// Index stepped by `step` in a list of `count`, wrapping round.
int wrapped(int index, int step, int count) { return count <= 0 ? 0 : ((index + step) % count + count) % count; }

}  // namespace

// An index outside the palette, or no vehicle, leaves the earlier choice standing. The vehicle's
// CurrentColor is not assigned here; ApplyColor does that.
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

// Each place has a bit mask of vehicle indices: a mask of 5 (binary 101) admits vehicles 0 and 2.
// A place without a mask admits every vehicle, while a place with one refuses indices from 31 up.
bool RaceMenu::carries(int place, int vehicleIndex) const {
    if (place < 0 || place >= static_cast<int>(placeCarries.size())) return true;
    return vehicleIndex >= 0 && vehicleIndex < 31 && (placeCarries[std::size_t(place)] >> vehicleIndex & 1) != 0;
}

void RaceMenu::StepVehicle(int step) {
    if (vehicles.empty()) return;
    chosenVehicle = wrapped(chosenVehicle, step, static_cast<int>(vehicles.size()));
    if (!carries(chosenPlace, chosenVehicle)) StepPlace(1);
    showChoice();
}

void RaceMenu::StepPaint(int step) {
    const int count = static_cast<int>(palette.size());
    if (count == 0) return;
    // Before any choice the steps start from the vehicle's own colour where the palette has it.
    int from = chosenColor;
    // Runs only while no start is known, so a paint already chosen skips the search.
    for (int i = 0; from < 0 && vehicle && i < count; ++i) {
        if (palette[std::size_t(i)] == vehicle->CurrentColor) from = i;
    }
    // With no start found, a forward step takes the first paint and a backward step the last.
    SelectColor(from < 0 ? (step > 0 ? 0 : count - 1) : wrapped(from, step, count));
    showChoice();
}

void RaceMenu::StepPlace(int step) {
    const int count = static_cast<int>(places.size());
    // Tries each place at most once. From place 2 of 3 a step of 1 tries 0, 1, then 2 itself, so
    // the choice stays put if no other place fits.
    for (int tried = 0, place = chosenPlace; tried < count; ++tried) {
        place = wrapped(place, step, count);
        if (carries(place, chosenVehicle)) {
            chosenPlace = place;
            break;
        }
    }
    showChoice();
}

void RaceMenu::StartRide() {
    if (chosenPlace < 0 || chosenPlace >= static_cast<int>(places.size())) return;
    ApplyColor();
    RideChoice& choice = engine().service<RideChoice>();
    choice.scene = places[std::size_t(chosenPlace)];
    choice.vehicle = chosenVehicle >= 0 && chosenVehicle < static_cast<int>(vehicles.size())
                         ? vehicles[std::size_t(chosenVehicle)]
                         : std::string();
    choice.painted = chosenColor >= 0 && chosenColor < static_cast<int>(palette.size());
    // Written only for a chosen paint, so `paint` means something only while `painted` is true.
    if (choice.painted) choice.paint = palette[std::size_t(chosenColor)];
    choice.pending = true;
    if (!engine().loadScene(choice.scene)) log().warning("RaceMenu: no scene \"" + choice.scene + "\" to ride");
}

void RaceMenu::showChoice() {
    MenuPanel* rows = panel.get();
    if (!rows) return;
    rows->buttons = {"Vehicle", "Paint", "Place", "Start", "Back"};
    // One value per button, so the row constants used as indices below must match the button
    // order.
    rows->values.assign(rows->buttons.size(), std::string());
    auto named = [](const std::vector<std::string>& names, int index) {
        return index >= 0 && index < static_cast<int>(names.size()) ? names[std::size_t(index)] : std::string("-");
    };
    rows->values[kVehicleRow] = named(vehicles, chosenVehicle);
    rows->values[kPaintRow] = chosenColor < 0 ? std::string("as delivered") : named(paintNames, chosenColor);
    rows->values[kPlaceRow] = named(placeNames.empty() ? places : placeNames, chosenPlace);
}

void RaceMenu::start() {
    if (!carries(chosenPlace, chosenVehicle)) StepPlace(1);
    showChoice();
    if (MenuPanel* rows = panel.get()) rows->focus = kStartRow;
}

void RaceMenu::update() {
    MenuPanel* rows = panel.get();
    if (!rows) return;
    if (rows->stepped == kVehicleRow) StepVehicle(rows->step);
    if (rows->stepped == kPaintRow) StepPaint(rows->step);
    if (rows->stepped == kPlaceRow) StepPlace(rows->step);
    // Comes after the steps, so a step in the same frame counts for the ride.
    if (rows->activated == kStartRow) StartRide();
    if ((rows->activated == kBackRow || rows->back) && !backScene.empty()) engine().loadScene(backScene);
}

void RaceMenu::visitFields(FieldVisitor& v) {
    v.field("vehicle", vehicle);
    const std::size_t count = v.beginList("palette", palette.size());
    // The visitor may give back another length, and the list must have it before its elements are
    // visited.
    if (count != palette.size()) palette.resize(count);
    for (Color32& colour : palette) visitColor32(v, "", colour);
    v.endList();
    v.field("chosenColor", chosenColor);
    visitColor32(v, "savedColor", savedColor);
    v.field("panel", panel);
    v.field("paintNames", paintNames);
    v.field("vehicles", vehicles);
    v.field("places", places);
    v.field("placeNames", placeNames);
    v.field("placeCarries", placeCarries);
    v.field("backScene", backScene);
    v.field("chosenVehicle", chosenVehicle);
    v.field("chosenPlace", chosenPlace);
}

}  // namespace lanesplit
