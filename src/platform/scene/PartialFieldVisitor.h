#pragma once

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

// A field visitor that passes over every field: one that looks for a few fields overrides only
// the kinds it needs.
class PartialFieldVisitor : public FieldVisitor {
public:
    void visit(const char*, bool&) override {}
    void visit(const char*, int&) override {}
    void visit(const char*, float&) override {}
    void visit(const char*, double&) override {}
    void visit(const char*, std::string&) override {}
    void visit(const char*, Vector2&) override {}
    void visit(const char*, Vector3&) override {}
    void visit(const char*, Quaternion&) override {}
    void visit(const char*, Color&) override {}
    void visit(const char*, AnimationCurve&) override {}
    void visit(const char*, RefBase&) override {}
};

}  // namespace lanesplit
