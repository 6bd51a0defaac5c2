/*
 * Passes the flare's three tunable values to a visitor by name.
 */
#include "platform/effects/LensFlare.h"

namespace lanesplit {

void LensFlare::visitFields(FieldVisitor& v) {
    v.field("brightness", brightness);
    v.field("color", color);
    v.field("fadeSpeed", fadeSpeed);
}

}  // namespace lanesplit
