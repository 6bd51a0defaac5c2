/*
 * Derives a chroma factor from Saturation: -1 gives 0, 0.5 gives 1.5, and 3 is held at 2.
 */
#include "platform/outside/CameraPostEffects.h"

#include <algorithm>

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

float CameraPostEffects::saturationFactor() const { return std::clamp(1.0f + Saturation, 0.0f, 2.0f); }

void CameraPostEffects::visitFields(FieldVisitor& v) { v.field("Saturation", Saturation); }

}  // namespace lanesplit
