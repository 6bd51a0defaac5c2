/*
 * Hands the 3D text's content, sizes and colour to a field visitor.
 */
#include "platform/gui/TextMesh.h"

namespace lanesplit {

void TextMesh::visitFields(FieldVisitor& v) {
    v.field("text", text);
    v.field("fontSize", fontSize);
    v.field("characterSize", characterSize);
    v.field("color", color);
}

}  // namespace lanesplit
