#pragma once

#include <string>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace lanesplit {

// Text shown as a mesh in the 3D world (speed and gear displays on a dashboard). A renderer draws
// each line centred on the object in its local x-y plane, readable from behind it (looking along
// its forward axis), a line fontSize font units high at characterSize metres per unit.
class TextMesh : public ComponentOf<TextMesh> {
public:
    std::string text;
    int fontSize = 0;            // points; 0 uses the font's own size
    float characterSize = 1.0f;  // metres per font unit
    Color color = Color::white();

    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
