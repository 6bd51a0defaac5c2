#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

class Component;
class Scene;

// Shows a component's fields in the live field editor (Dear ImGui) as the component describes them,
// and writes back what is edited: numbers, flags, texts, vectors and colours; references and
// curves are shown only. The same visitor also makes one edit without drawing (an edit given on
// the command line): the field's widget values are then read from a text instead of the mouse,
// and written back by the same code.
class FieldEditor : public FieldVisitor {
public:
    enum class EditResult { NoField, Done, BadValue, ShownOnly };

    // Draws the widgets; needs a Dear ImGui frame.
    FieldEditor() = default;
    // Draws nothing: writes `text` into the field at `path` ("name", "group.name", "list[2]",
    // or "enabled", the component's own flag) the way its widget would.
    FieldEditor(std::string path, std::string text);

    // The component's part of the field editor: its enabled flag, then its fields.
    void show(Component& component);

    EditResult result() const { return result_; }
    // With BadValue or ShownOnly: what the field is and what it takes.
    const std::string& problem() const { return problem_; }
    // Paths of the fields seen, in order (collected in the editing form only).
    const std::vector<std::string>& paths() const { return paths_; }

    // Applies "OBJECT/Component.field" = `text` in `scene`: OBJECT an object's name (its first
    // holder, active or not), or a path of names down from it ("bike/front wheel"); Component the
    // type of one of its components (the first of that type). False with a message naming what
    // is missing or wrong.
    static bool set(Scene& scene, std::string_view target, std::string_view text, std::string& error);
    // "OBJECT/Component" as set() finds `component` (a path of names from its root); empty when
    // set() would find another object or component by it (a name held twice).
    static std::string targetOf(Scene& scene, const Component& component);

    // In the drawing form: the fields edited with the mouse or keys in this pass, by path ("name",
    // "group.name", "list[2]", "enabled") with their new value as set() takes it.
    struct Edit {
        std::string path;
        std::string text;
    };
    const std::vector<Edit>& edits() const { return edits_; }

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
    // In the editing form: true when the field `name` is the one edited and `text_` parsed into
    // `values` (`count` numbers; `kind` names them in a message).
    bool editNumbers(const char* name, const char* kind, float* values, int count);
    bool editTarget(const char* name, const char* kind);
    void shownOnly(const char* kind);
    void changed(const std::string& path, std::string text);
    bool shownChanged(float* values, int count, bool changedNow);
    std::string path(const char* name);

    bool editing_ = false;
    std::string target_;
    std::string text_;
    EditResult result_ = EditResult::NoField;
    std::string problem_;
    std::vector<std::string> paths_;
    std::vector<Edit> edits_;
    std::string pending_;  // the path of the field being drawn
    std::vector<std::string> scopes_;
    std::vector<std::size_t> listIndex_;
    int depth_ = 0;
    int next_ = 0;  // id of the next field shown
};

}  // namespace lanesplit
