#pragma once

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

// The surface a wheel is on, by index into a surface preset's list.
struct GrougSurfaces {
    int currentsurface = 0;

    void visitFields(FieldVisitor& v) { v.field("currentsurface", currentsurface); }
};

}  // namespace lanesplit
