#pragma once

#include "platform/scene/Component.h"

namespace lanesplit {

// The outside post-processing on a camera. A renderer applies Saturation to the picture the camera
// shows: 0 leaves colours as they are, negative values wash them out towards grey (-1 fully grey),
// positive values strengthen them.
class CameraPostEffects : public ComponentOf<CameraPostEffects> {
public:
    float Saturation = 0.0f;  // colour saturation offset, -1 (grey) .. 1 (twice as vivid)

    // The saturation factor a renderer multiplies the picture's chroma by: 1 + Saturation,
    // kept within 0..2 so a value written past the range can never invert colours.
    float saturationFactor() const;

    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
