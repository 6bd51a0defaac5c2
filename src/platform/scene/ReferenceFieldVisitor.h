#pragma once

#include <string>
#include <vector>

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

// A field visitor that passes over everything but references, handing each reference field to
// reference() with its path in the component's description: "CoM", "wheels[1]", "ik.leftHand".
class ReferenceFieldVisitor : public FieldVisitor {
public:
    void visit(const char* name, bool&) override { pathOf(name); }
    void visit(const char* name, int&) override { pathOf(name); }
    void visit(const char* name, float&) override { pathOf(name); }
    void visit(const char* name, double&) override { pathOf(name); }
    void visit(const char* name, std::string&) override { pathOf(name); }
    void visit(const char* name, Vector2&) override { pathOf(name); }
    void visit(const char* name, Vector3&) override { pathOf(name); }
    void visit(const char* name, Quaternion&) override { pathOf(name); }
    void visit(const char* name, Color&) override { pathOf(name); }
    void visit(const char* name, AnimationCurve&) override { pathOf(name); }
    void visit(const char* name, RefBase& value) override { reference(pathOf(name), value, false); }
    void visitRequired(const char* name, RefBase& value) override { reference(pathOf(name), value, true); }

    std::size_t beginList(const char* name, std::size_t count) override;
    void endList() override { open_.pop_back(); }
    void beginGroup(const char* name) override;
    void endGroup() override { open_.pop_back(); }

protected:
    virtual void reference(const std::string& path, RefBase& value, bool required) = 0;

private:
    struct Open {
        std::string path;
        bool list = false;
        std::size_t next = 0;  // index of the next element of a list
    };
    // The path of the field now visited; an element of a list is named by its index.
    std::string pathOf(const char* name);

    std::vector<Open> open_;
};

}  // namespace lanesplit
