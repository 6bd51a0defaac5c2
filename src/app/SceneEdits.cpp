#include "app/SceneEdits.h"

#include "app/SaveSceneCommand.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Component.h"
#include "platform/scenefile/FieldWriter.h"
#include "platform/scenefile/SceneFileError.h"
#include "platform/scenefile/SceneFileWriter.h"

namespace lanesplit {

void SceneEdits::capture(Engine& engine, const SceneFileInfo& info) {
    std::vector<Component*> components;
    *document_ = SceneFileWriter::document(engine, info, &components);
    components_.clear();
    for (Component* component : components) components_.emplace_back(component);
    edited_ = false;
}

void SceneEdits::rebind(Engine& engine) {
    if (document_->is_null()) return;
    std::vector<Component*> components;
    SceneFileWriter::document(engine, {}, &components);
    components_.clear();
    for (Component* component : components) components_.emplace_back(component);
}

SceneEdits::Json* SceneEdits::entryOf(const Component& component) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (components_[i].object() == &component) return &(*document_)["components"][i];
    }
    return nullptr;
}

SceneEdits::Json SceneEdits::snapshot(Component& component) const {
    // Cheap: references as instance numbers, enough to see whether anything changed.
    Json fields = Json::object();
    FieldWriter writer(
        fields, [](const Object* target) -> Json { return target ? Json(target->instanceId()) : Json(nullptr); });
    component.visitFields(writer);
    fields["enabled"] = component.enabled();
    return fields;
}

void SceneEdits::around(Engine& engine, const std::vector<Component*>& components, const std::function<void()>& edit) {
    std::vector<Json> before;
    before.reserve(components.size());
    for (Component* component : components) before.push_back(snapshot(*component));
    edit();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        if (snapshot(component) == before[i]) continue;
        Json* entry = entryOf(component);
        if (!entry) continue;  // made while riding: not in the file
        (*entry)["enabled"] = component.enabled();
        Json now = SceneFileWriter::fields(engine, component);
        Json& saved = (*entry)["fields"];
        Json changed = snapshot(component);
        // Only the fields the edit changed: the others keep the values the file had.
        for (auto it = now.begin(); it != now.end(); ++it) {
            if (!before[i].contains(it.key()) || before[i][it.key()] != changed[it.key()]) saved[it.key()] = it.value();
        }
        edited_ = true;
    }
}

void SceneEdits::around(Engine& engine, const std::function<void()>& edit) {
    std::vector<Component*> all;
    for (Component* component : engine.scene().components()) {
        if (component) all.push_back(component);
    }
    around(engine, all, edit);
}

bool SceneEdits::save(std::string& reason) {
    if (path_.empty()) {
        reason = "no file named to save to";
        return false;
    }
    std::string text;
    try {
        text = SceneFileWriter::text(*document_);
    } catch (const SceneFileError& failure) {
        reason = failure.what();
        return false;
    }
    if (!SaveSceneCommand::writeFile(path_, text, reason)) return false;
    edited_ = false;
    return true;
}

}  // namespace lanesplit
