/*
 * Hands the label's text, size and colour to a field visitor.
 */
#include "platform/gui/TextLabel.h"

namespace lanesplit {

void TextLabel::visitFields(FieldVisitor& v) {
    v.field("text", text);
    v.field("fontSize", fontSize);
    v.field("color", color);
}

}  // namespace lanesplit
