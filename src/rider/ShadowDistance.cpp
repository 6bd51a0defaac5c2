/*
 * Copies one scene-set number into the engine-wide render settings on awake, so the last instance
 * to awake decides.
 */
#include "rider/ShadowDistance.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderSettings.h"

namespace lanesplit {

void ShadowDistance::awake() { engine().service<RenderSettings>().setShadowDistance(shadowDistance); }

void ShadowDistance::visitFields(FieldVisitor& v) { v.field("shadowDistance", shadowDistance); }

}  // namespace lanesplit
