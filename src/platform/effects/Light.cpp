/*
 * Finds and removes the flare on the light's object and lists the light's fields. The flare is
 * looked up on each call, so no pointer to it can go stale here.
 */
#include "platform/effects/Light.h"

#include "platform/effects/LensFlare.h"
#include "platform/scene/Scene.h"

namespace lanesplit {

LensFlare* Light::lensFlare() const { return getComponent<LensFlare>(); }

bool Light::removeLensFlare() {
    LensFlare* flare = lensFlare();
    if (!flare) return false;
    scene().destroy(*flare);
    return true;
}

void Light::visitFields(FieldVisitor& v) {
    v.field("type", type);
    v.field("color", color);
    v.field("intensity", intensity);
    v.field("range", range);
}

}  // namespace lanesplit
