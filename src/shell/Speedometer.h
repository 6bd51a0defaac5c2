#pragma once

#include "platform/gui/TextLabel.h"
#include "platform/outside/PedalBikeBody.h"
#include "platform/outside/PedalChaseCamera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// The pedal bike's speed in miles per hour and its gear on screen text labels. The bike is the one
// the main camera looks at, found once it looks at something, unless the scene names it.
class Speedometer : public ComponentOf<Speedometer> {
public:
    // Name of the camera object whose chase camera gives the bike.
    static constexpr const char* kCameraName = "Main Camera";

    Ref<PedalChaseCamera> cam;      // found before the first frame
    Ref<PedalBikeBody> controller;  // scene or found
    Ref<TextLabel> mph;             // "<speed> Mph"
    Ref<TextLabel> gear;            // "Gear <n>"

    // The speed text for a speed in mph: rounded, halves to even, then " Mph".
    static void speedText(std::string& text, float milesPerHour);

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
