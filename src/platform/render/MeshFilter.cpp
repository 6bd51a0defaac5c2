/*
 * Exposes the mesh reference to a field visitor as "sharedMesh".
 */
#include "platform/render/MeshFilter.h"

namespace lanesplit {

void MeshFilter::visitFields(FieldVisitor& v) { v.field("sharedMesh", sharedMesh); }

}  // namespace lanesplit
