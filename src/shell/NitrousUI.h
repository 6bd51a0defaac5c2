#pragma once

#include "platform/gui/Slider.h"
#include "platform/gui/TextLabel.h"
#include "platform/outside/NitrousTank.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// The nitrous display: the number of tanks as text ("3x") and the fill of the current tank on a
// slider whose maximum is a full tank.
class NitrousUI : public ComponentOf<NitrousUI> {
public:
    Ref<NitrousTank> nitrousScript;  // set by the vehicle selection when a vehicle is chosen
    Ref<TextLabel> tankNo;           // "<tanks>x"
    Ref<Slider> slider;              // the current tank's fill
    bool inTestScene = false;        // the slider is then the first among the own object and its children

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
