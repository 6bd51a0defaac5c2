/*
 * Walks a component's fields through visit() overloads that work in two modes. With editing_ off,
 * a visit draws a Dear ImGui widget or a line of text, and a change made in the widget is written
 * to the field and recorded in edits_ under its path. With editing_ on, the visits build the same
 * paths and put text_ into the first field whose path equals target_, leaving the outcome in
 * result_ and problem_. set() resolves a target to a component and runs the second mode on it;
 * targetOf() builds the name that set() resolves.
 */
#include "app/FieldEditor.h"

#include <imgui.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "app/CommandText.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

// Longest text the text widget holds, bytes.
constexpr std::size_t kTextBytes = 255;

// Every field gets an id of its own: a list's elements share their names.
struct FieldId {
    // The counter starts at 0 in a new editor, so an editor built for each frame gives a field the
    // same id while the order of fields stays the same. Dear ImGui ties a drag or text entry in
    // progress to that id.
    explicit FieldId(int& next) { ImGui::PushID(next++); }
    ~FieldId() { ImGui::PopID(); }
};

// `text` as `count` comma-separated finite numbers, each within float range.
bool parseFloats(std::string_view text, float* values, int count) {
    for (int i = 0; i < count; ++i) {
        // The last number takes all the remaining text, so a surplus comma stays in its piece for
        // parseNumber() to judge. With a count of 2, "1.5,2" splits into "1.5" and "2", while
        // "1.5" alone fails at the missing comma.
        const std::size_t comma = i + 1 < count ? text.find(',') : std::string_view::npos;
        if (i + 1 < count && comma == std::string_view::npos) return false;
        const std::string_view piece = text.substr(0, comma);
        double number = 0.0;
        // The range is tested before the cast, which is undefined for a double beyond float's
        // range. Numbers ahead of a bad one are already in `values` by then, so callers pass a
        // scratch array and copy it to the field on success.
        if (!CommandText::parseNumber(piece, number) || std::fabs(number) > FLT_MAX) return false;
        values[i] = static_cast<float>(number);
        if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
    }
    return true;
}

// Numbers as an edit's text: the shortest decimals that read back as the same floats.
std::string floatsText(const float* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char buffer[32];
        // to_chars ignores the locale, so the decimal mark is a point and cannot be mistaken for
        // the separating comma: 0.5 and 2 become "0.5,2". It writes no terminator, hence the
        // append up to `end`.
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, values[i]);
        if (i > 0) text += ',';
        text.append(buffer, ec == std::errc{} ? end : buffer);
    }
    return text;
}

// The object that `names` ("root/child/...") leads to as an edit's target finds it: the first
// holder of the root's name, then the first child of each name; null for none.
GameObject* findTarget(Scene& scene, std::string_view names) {
    const std::size_t first = names.find('/');
    const std::string_view rootName = names.substr(0, first);
    GameObject* object = nullptr;
    for (const auto& candidate : scene.objects()) {
        if (candidate->name() == rootName) {
            object = candidate.get();
            break;
        }
    }
    if (!object) return nullptr;
    // Drops the root's name with its slash; a path without a slash becomes empty, and the root
    // itself is the result.
    names.remove_prefix(first == std::string_view::npos ? names.size() : first + 1);
    while (!names.empty()) {
        const std::size_t next = names.find('/');
        Transform* child = object->transform().find(names.substr(0, next));
        if (!child) return nullptr;
        object = &child->gameObject();
        names.remove_prefix(next == std::string_view::npos ? names.size() : next + 1);
    }
    return object;
}

}  // namespace

std::string FieldEditor::targetOf(Scene& scene, const Component& component) {
    std::string names;
    // Climbs from the component's object to its root, putting each name in front: "wheel",
    // "fork/wheel", "bike/fork/wheel".
    for (const Transform* node = &component.gameObject().transform(); node; node = node->parent()) {
        names = node->gameObject().name() + (names.empty() ? "" : "/") + names;
    }
    // Checks the path by walking it back down. Of two children named "wheel" under one parent the
    // walk finds the first, so the second gets an empty result; a name that itself contains a
    // slash is caught the same way.
    if (findTarget(scene, names) != &component.gameObject()) return "";
    const std::string type = component.typeName();
    for (const auto& candidate : component.gameObject().components()) {
        if (candidate->typeName() == type) {
            if (candidate.get() != &component) return "";
            break;
        }
    }
    return names + "/" + type;
}

void FieldEditor::changed(const std::string& path, std::string text) { edits_.push_back({path, std::move(text)}); }

FieldEditor::FieldEditor(std::string path, std::string text)
    : editing_(true), target_(std::move(path)), text_(std::move(text)) {}

// Edits a copy of the flag, so setEnabled() is called just when the value differs. The flag is
// visited first and therefore wins the path "enabled" over a field of that name in the editing
// form.
void FieldEditor::show(Component& component) {
    bool enabled = component.enabled();
    visit("enabled", enabled);
    if (enabled != component.enabled()) component.setEnabled(enabled);
    component.visitFields(*this);
}

// Call it once per field: a nameless field takes the next index of the innermost list, and a
// second call would shift the paths of those after it. Nameless fields in "wheels" become
// "wheels[0]" and "wheels[1]"; "size" within the scope "wheels[1]" becomes "wheels[1].size".
std::string FieldEditor::path(const char* name) {
    std::string full = scopes_.empty() ? std::string() : scopes_.back();
    if (name && *name) {
        if (!full.empty()) full += '.';
        full += name;
    } else if (!listIndex_.empty()) {
        full += "[" + std::to_string(listIndex_.back()++) + "]";
    }
    return full;
}

// Records the path whether or not it matches, which gives set() its list of known fields. On a
// match the result becomes Done and the message is prepared in advance, so a caller that rejects
// the text just changes result_. As result_ is then no longer NoField, a later field with the same
// path is passed over.
bool FieldEditor::editTarget(const char* name, const char* kind) {
    const std::string full = path(name);
    paths_.push_back(full);
    if (result_ != EditResult::NoField || full != target_) return false;
    result_ = EditResult::Done;
    problem_ = full + " takes " + kind + ", got " + CommandText::quoted(text_);
    return true;
}

// Relies on editTarget() having just pushed this field's path, and replaces the message prepared
// there.
void FieldEditor::shownOnly(const char* kind) {
    result_ = EditResult::ShownOnly;
    problem_ = paths_.back() + " is " + kind + ", which the field editor shows but does not edit";
}

// False covers both a field that is not the target and a text that does not parse; the caller
// leaves the field alone either way, and result_ tells the two apart.
bool FieldEditor::editNumbers(const char* name, const char* kind, float* values, int count) {
    if (!editTarget(name, kind)) return false;
    if (parseFloats(text_, values, count)) return true;
    result_ = EditResult::BadValue;
    return false;
}

void FieldEditor::visit(const char* name, bool& value) {
    if (editing_) {
        if (!editTarget(name, "true or false")) return;
        if (text_ == "true" || text_ == "false") {
            value = text_ == "true";
        } else {
            result_ = EditResult::BadValue;
        }
        return;
    }
    const FieldId id(next_);
    const std::string at = path(name);
    if (ImGui::Checkbox(name, &value)) changed(at, value ? "true" : "false");
}

void FieldEditor::visit(const char* name, int& value) {
    if (editing_) {
        float shown = 0.0f;
        // The float checks the syntax; the value itself is read again as a double, because
        // 16777217 would come out of a float as 16777216.
        if (!editNumbers(name, "a whole number", &shown, 1)) return;
        double number = 0.0;
        CommandText::parseNumber(text_, number);
        // Tested before the cast, which is undefined outside int's range. Both 2.5 and 2147483648
        // are refused.
        if (number != std::floor(number) || number < INT32_MIN || number > INT32_MAX) {
            result_ = EditResult::BadValue;
            return;
        }
        value = static_cast<int>(number);
        return;
    }
    const FieldId id(next_);
    const std::string at = path(name);
    if (ImGui::DragInt(name, &value)) changed(at, std::to_string(value));
}

// Hands changedNow back so that one condition in a visit serves both modes. pending_ must already
// hold the path of the field being drawn.
bool FieldEditor::shownChanged(float* values, int count, bool changedNow) {
    if (changedNow) changed(pending_, floatsText(values, count));
    return changedNow;
}

void FieldEditor::visit(const char* name, float& value) {
    float shown = value;
    // The comma operators fix the order: push the id, take the path, draw the widget. The FieldId
    // temporary lives until the whole condition is evaluated, so its id is still in force while
    // DragFloat runs.
    if (editing_
            ? editNumbers(name, "a number", &shown, 1)
            : (FieldId(next_), pending_ = path(name), shownChanged(&shown, 1, ImGui::DragFloat(name, &shown, 0.01f)))) {
        value = shown;
    }
}

void FieldEditor::visit(const char* name, double& value) {
    // An edited value passes through a float and has its precision. The field is assigned on an
    // edit alone, so merely showing a double does not round it.
    float shown = static_cast<float>(value);
    if (editing_
            ? editNumbers(name, "a number", &shown, 1)
            : (FieldId(next_), pending_ = path(name), shownChanged(&shown, 1, ImGui::DragFloat(name, &shown, 0.01f)))) {
        value = shown;
    }
}

void FieldEditor::visit(const char* name, std::string& value) {
    if (editing_) {
        if (!editTarget(name, "a text of at most 255 bytes")) return;
        if (text_.size() <= kTextBytes) {
            value = text_;
        } else {
            result_ = EditResult::BadValue;
        }
        return;
    }
    const FieldId id(next_);
    char buffer[kTextBytes + 1];
    // strncpy adds no terminator when the text fills the space, so the last byte is set
    // separately. A text over 255 bytes is shown cut, but the field keeps it whole until the
    // widget reports a change.
    std::strncpy(buffer, value.c_str(), sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
    const std::string at = path(name);
    if (ImGui::InputText(name, buffer, sizeof buffer)) {
        value = buffer;
        changed(at, value);
    }
}

void FieldEditor::visit(const char* name, Vector2& value) {
    float v[2] = {value.x, value.y};
    if (editing_ ? editNumbers(name, "two numbers X,Y", v, 2)
                 : (FieldId(next_), pending_ = path(name), shownChanged(v, 2, ImGui::DragFloat2(name, v, 0.01f)))) {
        value = {v[0], v[1]};
    }
}

void FieldEditor::visit(const char* name, Vector3& value) {
    float v[3] = {value.x, value.y, value.z};
    if (editing_ ? editNumbers(name, "three numbers X,Y,Z", v, 3)
                 : (FieldId(next_), pending_ = path(name), shownChanged(v, 3, ImGui::DragFloat3(name, v, 0.01f)))) {
        value = {v[0], v[1], v[2]};
    }
}

void FieldEditor::visit(const char* name, Quaternion& value) {
    // The field goes through angles and back just on an edit, so drawing leaves its components
    // exact. The recorded edit holds the angles, the form that the editing mode reads.
    const Vector3 euler = value.eulerAngles();
    float v[3] = {euler.x, euler.y, euler.z};
    if (editing_ ? editNumbers(name, "Euler angles X,Y,Z in degrees", v, 3)
                 : (FieldId(next_), pending_ = path(name), shownChanged(v, 3, ImGui::DragFloat3(name, v, 0.5f)))) {
        value = Quaternion::euler(v[0], v[1], v[2]);
    }
}

void FieldEditor::visit(const char* name, Color& value) {
    float v[4] = {value.r, value.g, value.b, value.a};
    if (editing_ ? editNumbers(name, "four numbers R,G,B,A", v, 4)
                 : (FieldId(next_), pending_ = path(name), shownChanged(v, 4, ImGui::ColorEdit4(name, v)))) {
        value = {v[0], v[1], v[2], v[3]};
    }
}

void FieldEditor::visit(const char* name, AnimationCurve& value) {
    if (editing_) {
        if (editTarget(name, "")) shownOnly("a curve");
        return;
    }
    const FieldId id(next_);
    // Called for its effect on the list index: a nameless curve uses one up, which keeps the paths
    // after it equal to those of the editing form.
    path(name);
    ImGui::Text("%s: curve of %d keys", name, value.length());
}

void FieldEditor::visit(const char* name, RefBase& value) {
    if (editing_) {
        if (editTarget(name, "")) shownOnly("a reference");
        return;
    }
    const FieldId id(next_);
    path(name);
    const Object* target = value.object();
    std::string shown = "none";
    // A null target fails both casts and the last test, so an empty reference stays "none".
    if (const auto* object = dynamic_cast<const GameObject*>(target)) {
        shown = object->name();
    } else if (const auto* component = dynamic_cast<const Component*>(target)) {
        shown = component->gameObject().name() + " (" + component->typeName() + ")";
    } else if (target) {
        shown = "#" + std::to_string(target->instanceId());
    }
    ImGui::Text("%s: %s", name, shown.c_str());
}

// Returns the count unchanged, so a list's length is not edited here. The list's path is taken
// before its own counter is pushed, because a nameless inner list draws its index from the outer
// one: the second list in "grid" is "grid[1]", and its first element "grid[1][0]".
std::size_t FieldEditor::beginList(const char* name, std::size_t count) {
    if (editing_) {
        scopes_.push_back(path(name));
        listIndex_.push_back(0);
        return count;
    }
    scopes_.push_back(path(name));
    listIndex_.push_back(0);
    ImGui::Text("%s: %zu", name, count);
    ImGui::Indent();
    ImGui::PushID(depth_++);
    return count;
}

void FieldEditor::endList() {
    if (editing_) {
        scopes_.pop_back();
        listIndex_.pop_back();
        return;
    }
    scopes_.pop_back();
    listIndex_.pop_back();
    ImGui::PopID();
    --depth_;
    ImGui::Unindent();
}

// Pushes a scope but no list counter. A nameless group in a list uses up one index and its named
// fields hang from that, as in "gears[2].ratio".
void FieldEditor::beginGroup(const char* name) {
    if (editing_) {
        scopes_.push_back(path(name));
        return;
    }
    scopes_.push_back(path(name));
    ImGui::Text("%s", name);
    ImGui::Indent();
    ImGui::PushID(name);
}

void FieldEditor::endGroup() {
    if (editing_) {
        scopes_.pop_back();
        return;
    }
    scopes_.pop_back();
    ImGui::PopID();
    ImGui::Unindent();
}

bool FieldEditor::set(Scene& scene, std::string_view target, std::string_view text, std::string& error) {
    // The last slash ends the object path and the first dot after it ends the type, so dots inside
    // the field's path survive. In "bike/front wheel/Collider.radius" the slash is at 16 and the
    // dot at 25, which gives the 8 characters of "Collider".
    const std::size_t slash = target.rfind('/');
    const std::size_t dot = slash == std::string_view::npos ? slash : target.find('.', slash);
    if (slash == std::string_view::npos || slash == 0 || dot == std::string_view::npos || dot == slash + 1 ||
        dot + 1 == target.size()) {
        error = "wants OBJECT/Component.field, got " + CommandText::quoted(target);
        return false;
    }
    // The object: its first holder of the name, then children down the rest of the path.
    std::string_view names = target.substr(0, slash);
    const std::size_t first = names.find('/');
    const std::string_view rootName = names.substr(0, first);
    GameObject* object = nullptr;
    // findTarget() makes the same walk, but here a failure names the part that was missing. Keep
    // the two alike, since targetOf() relies on findTarget() to predict what this finds.
    for (const auto& candidate : scene.objects()) {
        if (candidate->name() == rootName) {
            object = candidate.get();
            break;
        }
    }
    if (!object) {
        error = "no object " + CommandText::quoted(rootName) + " in the scene";
        return false;
    }
    names.remove_prefix(first == std::string_view::npos ? names.size() : first + 1);
    while (!names.empty()) {
        const std::size_t next = names.find('/');
        const std::string_view childName = names.substr(0, next);
        Transform* child = object->transform().find(childName);
        if (!child) {
            error = "object " + CommandText::quoted(object->name()) + " has no child " + CommandText::quoted(childName);
            return false;
        }
        object = &child->gameObject();
        names.remove_prefix(next == std::string_view::npos ? names.size() : next + 1);
    }
    const std::string_view typeName = target.substr(slash + 1, dot - slash - 1);
    Component* component = nullptr;
    std::string types;
    for (const auto& candidate : object->components()) {
        const std::string type = candidate->typeName();
        // The first component of the type wins; the loop still runs on to collect the type names
        // for the message.
        if (!component && type == typeName) component = candidate.get();
        types += (types.empty() ? "" : ", ") + type;
    }
    if (!component) {
        error = "object " + CommandText::quoted(object->name()) + " has no component " + CommandText::quoted(typeName) +
                " (it has " + types + ")";
        return false;
    }
    const std::string field(target.substr(dot + 1));
    FieldEditor edit(field, std::string(text));
    edit.show(*component);
    const std::string owner = std::string(typeName) + ".";
    switch (edit.result()) {
        case EditResult::Done:
            return true;
        case EditResult::NoField: {
            std::string known;
            // Holds at least "enabled", which show() visits before the component's own fields.
            for (const std::string& path : edit.paths()) known += (known.empty() ? "" : ", ") + path;
            error = std::string(typeName) + " has no field " + CommandText::quoted(field) + " (it has " + known + ")";
            return false;
        }
        case EditResult::BadValue:
        case EditResult::ShownOnly:
            error = owner + edit.problem();
            return false;
    }
    return false;
}

}  // namespace lanesplit
