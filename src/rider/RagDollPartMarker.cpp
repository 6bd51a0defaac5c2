/*
 * Reads and writes the bone's rotation relative to its parent directly on the object's transform,
 * keeping no copy.
 */
#include "rider/RagDollPartMarker.h"

#include "platform/scene/Transform.h"

namespace lanesplit {

void RagDollPartMarker::SetLocalRot(Quaternion newRot) { transform().setLocalRotation(newRot); }

Quaternion RagDollPartMarker::GetLocalRor() const { return transform().localRotation(); }

void RagDollPartMarker::visitFields(FieldVisitor& v) { v.field("ROOT", ROOT); }

}  // namespace lanesplit
