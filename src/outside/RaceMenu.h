#pragma once

#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/outside/MenuPanel.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "rider/ExtraVisualConfig.h"

namespace lanesplit {

// The racing framework's menu in the garage: the vehicle to ride, its paint and the place, worked
// through its panel (rows Vehicle, Paint, Place, then Start and Back). Choosing a colour previews
// it on the vehicle on show; Start applies it, leaves the choice with the ride choice service and
// loads the place; Back (or Escape) loads backScene. A place carries the vehicles of its bit in
// placeCarries; choosing a vehicle moves the place to one that carries it, and the place steps
// only through those.
class RaceMenu : public ComponentOf<RaceMenu> {
public:
    Ref<ExtraVisualConfig> vehicle;  // the vehicle on show
    std::vector<Color32> palette;    // the colours offered
    int chosenColor = -1;            // palette index of the colour last chosen, -1 before any
    Color32 savedColor;              // the vehicle's applied colour when the last choice was made

    Ref<MenuPanel> panel;                 // the rows the player works
    std::vector<std::string> paintNames;  // a name per palette colour
    std::vector<std::string> vehicles;    // the vehicles offered, as the riding scenes name them
    std::vector<std::string> places;      // the scenes to ride
    std::vector<std::string> placeNames;  // their names on screen
    std::vector<int> placeCarries;        // per place: bit i set when it carries vehicles[i]
    std::string backScene;                // loaded by Back
    int chosenVehicle = 0;                // index into vehicles
    int chosenPlace = 0;                  // index into places

    static constexpr int kVehicleRow = 0;
    static constexpr int kPaintRow = 1;
    static constexpr int kPlaceRow = 2;
    static constexpr int kStartRow = 3;
    static constexpr int kBackRow = 4;

    // Previews palette[index] on the vehicle; an index outside the palette is ignored.
    void SelectColor(int index);
    // Makes the chosen colour the vehicle's own; nothing before a colour is chosen.
    void ApplyColor();
    // Steps the vehicle (and the place with it), the paint or the place by one, wrapping round.
    void StepVehicle(int step);
    void StepPaint(int step);
    void StepPlace(int step);
    // Applies the paint, leaves the choice for the ride and loads the place.
    void StartRide();

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    bool carries(int place, int vehicleIndex) const;
    void showChoice();
};

}  // namespace lanesplit
