#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace lanesplit {

class LensFlare;

enum class LightType { Spot, Directional, Point };

// A light source; enabled is the component's enabled flag.
class Light : public ComponentOf<Light> {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;  // brightness factor, 0..8
    float range = 10.0f;     // metres, for point and spot lights

    // The lens flare on the light's object, or null.
    LensFlare* lensFlare() const;
    // Removes the light's lens flare (at the end of the frame, as every destroy); false when it has
    // none.
    bool removeLensFlare();

    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
