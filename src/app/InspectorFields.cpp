/*
 * Draws one Dear ImGui widget per visited field and writes the value back through the reference.
 * next_ numbers the fields in visiting order, so the widgets keep their ids from frame to frame
 * only while the same fields are visited in the same order by a fresh visitor. Lists and groups
 * open an indented id scope that their end call must close.
 */
#include "app/InspectorFields.h"

#include <imgui.h>

#include <cstring>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace lanesplit {

namespace {

// Every field gets an id of its own: a list's elements share their names.
struct FieldId {
    explicit FieldId(int& next) { ImGui::PushID(next++); }
    ~FieldId() { ImGui::PopID(); }
};

}  // namespace

void InspectorFields::visit(const char* name, bool& value) {
    const FieldId id(next_);
    ImGui::Checkbox(name, &value);
}

void InspectorFields::visit(const char* name, int& value) {
    const FieldId id(next_);
    ImGui::DragInt(name, &value);
}

void InspectorFields::visit(const char* name, float& value) {
    const FieldId id(next_);
    ImGui::DragFloat(name, &value, 0.01f);
}

void InspectorFields::visit(const char* name, double& value) {
    const FieldId id(next_);
    // ImGui edits a float copy here; the double is assigned only on an edit, so merely showing it
    // does not round it to float precision.
    float shown = static_cast<float>(value);
    if (ImGui::DragFloat(name, &shown, 0.01f)) value = shown;
}

void InspectorFields::visit(const char* name, std::string& value) {
    const FieldId id(next_);
    char buffer[256];
    std::strncpy(buffer, value.c_str(), sizeof buffer - 1);
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand.
    buffer[sizeof buffer - 1] = '\0';
    if (ImGui::InputText(name, buffer, sizeof buffer)) value = buffer;
}

void InspectorFields::visit(const char* name, Vector2& value) {
    const FieldId id(next_);
    float v[2] = {value.x, value.y};
    if (ImGui::DragFloat2(name, v, 0.01f)) value = {v[0], v[1]};
}

void InspectorFields::visit(const char* name, Vector3& value) {
    const FieldId id(next_);
    float v[3] = {value.x, value.y, value.z};
    if (ImGui::DragFloat3(name, v, 0.01f)) value = {v[0], v[1], v[2]};
}

void InspectorFields::visit(const char* name, Quaternion& value) {
    const FieldId id(next_);
    // Rotations are edited as Euler angles. Converting back only on an edit keeps the stored
    // quaternion from drifting through repeated conversions.
    const Vector3 euler = value.eulerAngles();
    float v[3] = {euler.x, euler.y, euler.z};
    if (ImGui::DragFloat3(name, v, 0.5f)) value = Quaternion::euler(v[0], v[1], v[2]);
}

void InspectorFields::visit(const char* name, Color& value) {
    const FieldId id(next_);
    float v[4] = {value.r, value.g, value.b, value.a};
    if (ImGui::ColorEdit4(name, v)) value = {v[0], v[1], v[2], v[3]};
}

void InspectorFields::visit(const char* name, AnimationCurve& value) {
    const FieldId id(next_);
    ImGui::Text("%s: curve of %d keys", name, value.length());
}

void InspectorFields::visit(const char* name, RefBase& value) {
    const FieldId id(next_);
    const Object* target = value.object();
    std::string shown = "none";
    // An object shows its name, a component its owner's name with its type, such as "bike
    // (BikeController)", and another target its instance id.
    if (const auto* object = dynamic_cast<const GameObject*>(target)) {
        shown = object->name();
    } else if (const auto* component = dynamic_cast<const Component*>(target)) {
        shown = component->gameObject().name() + " (" + component->typeName() + ")";
    } else if (target) {
        shown = "#" + std::to_string(target->instanceId());
    }
    ImGui::Text("%s: %s", name, shown.c_str());
}

std::size_t InspectorFields::beginList(const char* name, std::size_t count) {
    ImGui::Text("%s: %zu", name, count);
    ImGui::Indent();
    ImGui::PushID(depth_++);
    return count;
}

void InspectorFields::endList() {
    // Undoes beginList in reverse; the pop must match its push, or later widgets get wrong ids.
    ImGui::PopID();
    --depth_;
    ImGui::Unindent();
}

void InspectorFields::beginGroup(const char* name) {
    ImGui::Text("%s", name);
    ImGui::Indent();
    ImGui::PushID(name);
}

void InspectorFields::endGroup() {
    ImGui::PopID();
    ImGui::Unindent();
}

}  // namespace lanesplit
