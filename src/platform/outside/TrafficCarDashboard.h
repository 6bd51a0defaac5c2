#pragma once

#include <string>

#include "platform/gui/Slider.h"
#include "platform/gui/TextLabel.h"
#include "platform/outside/TrafficCarDrive.h"
#include "platform/outside/TrafficCarGearbox.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// The outside car's dashboard on the screen: its speed ("87 km/h", the drive's speed unit
// rounded), its gear ("Gear 2", "R" while reversing, "N" in neutral) and the boost its gearbox
// stores on a slider of nitroCapacity seconds. Every frame, once its references are set; a
// missing one leaves its display as it was. Texts are rewritten in place, so a steady frame
// allocates nothing once they have had their length.
class TrafficCarDashboard : public ComponentOf<TrafficCarDashboard> {
public:
    Ref<TrafficCarDrive> drive;
    Ref<TrafficCarGearbox> gearbox;
    Ref<TextLabel> speed;
    Ref<TextLabel> gear;
    Ref<Slider> nitro;
    float nitroCapacity = 0.0f;  // the slider's full scale, seconds of boost

    // The texts for a speed (speed unit) and a gear state.
    static void speedText(std::string& text, float speedUnits);
    static void gearText(std::string& text, int currentGear, bool reversing, bool neutral);

    void update() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
