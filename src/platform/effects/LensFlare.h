#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace lanesplit {

// A lens flare drawn around the light on the same object.
class LensFlare : public ComponentOf<LensFlare> {
public:
    float brightness = 1.0f;  // factor on the flare's size and intensity
    Color color = Color::white();
    float fadeSpeed = 3.0f;  // 1/seconds to fade in or out when the light is hidden

    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
