#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Transform;

// Draws, in the scene editor, a closed outline through the active descendants of its object.
class ESPath : public ComponentOf<ESPath> {
public:
    Color linecolor{0.0f, 0.0f, 0.0f, 0.0f};  // outline colour
    std::vector<Ref<Transform>> nodes;        // descendants found by the last drawing pass

    // The outline: a line into every node from the one before it (the first from the last) and a
    // wire sphere of 0.5 m at each.
    void drawOutline();

    void onDrawGizmos() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
