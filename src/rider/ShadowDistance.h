#pragma once

#include "platform/scene/Component.h"

namespace lanesplit {

// Sets the engine's global shadow distance when it is created.
class ShadowDistance : public ComponentOf<ShadowDistance> {
public:
    float shadowDistance = 2000.0f;  // metres from the camera up to which shadows are drawn

    void awake() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
