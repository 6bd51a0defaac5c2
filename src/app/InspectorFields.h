#pragma once

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

// Shows a component's fields in the live inspector (Dear ImGui) as the component describes them,
// and writes back what is edited: numbers, flags, texts, vectors and colours; references show the
// name of what they point to.
class InspectorFields : public FieldVisitor {
public:
    void visit(const char* name, bool& value) override;
    void visit(const char* name, int& value) override;
    void visit(const char* name, float& value) override;
    void visit(const char* name, double& value) override;
    void visit(const char* name, std::string& value) override;
    void visit(const char* name, Vector2& value) override;
    void visit(const char* name, Vector3& value) override;
    void visit(const char* name, Quaternion& value) override;
    void visit(const char* name, Color& value) override;
    void visit(const char* name, AnimationCurve& value) override;
    void visit(const char* name, RefBase& value) override;
    std::size_t beginList(const char* name, std::size_t count) override;
    void endList() override;
    void beginGroup(const char* name) override;
    void endGroup() override;

private:
    int depth_ = 0;
    int next_ = 0;  // id of the next field shown
};

}  // namespace lanesplit
