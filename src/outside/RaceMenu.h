#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "rider/ExtraVisualConfig.h"

namespace lanesplit {

// The racing framework's menu, as far as paint goes: the vehicle on show and the colours offered.
// Choosing a colour previews it on the vehicle; applying it makes it the vehicle's colour.
class RaceMenu : public ComponentOf<RaceMenu> {
public:
    Ref<ExtraVisualConfig> vehicle;  // the vehicle on show
    std::vector<Color32> palette;    // the colours offered
    int chosenColor = -1;            // palette index of the colour last chosen, -1 before any
    Color32 savedColor;              // the vehicle's applied colour when the last choice was made

    // Previews palette[index] on the vehicle; an index outside the palette is ignored.
    void SelectColor(int index);
    // Makes the chosen colour the vehicle's own; nothing before a colour is chosen.
    void ApplyColor();

    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
