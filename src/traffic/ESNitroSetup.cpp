/*
 * Turns the pickup by a fixed angle per physics step, not scaled by time, so its spin follows the
 * step rate.
 */
#include "traffic/ESNitroSetup.h"

#include "platform/scene/Transform.h"

namespace lanesplit {

void ESNitroSetup::fixedUpdate() { transform().rotate(Vector3{1.0f, 1.0f, 1.0f} * RotationSpeed); }

void ESNitroSetup::visitFields(FieldVisitor& v) {
    v.field("NitroValue", NitroValue);
    v.field("RotationSpeed", RotationSpeed);
    v.field("PickUpSound", PickUpSound);
}

}  // namespace lanesplit
