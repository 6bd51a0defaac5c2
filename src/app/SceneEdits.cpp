/*
 * Keeps a JSON document of the loaded scene beside two lists of references that run parallel to
 * its arrays: components_[i] is the live component of entry i of "components", objects_[i] the
 * live object of entry i of "objects". capture() fills the three together and has to come first;
 * around() and setActive() find an entry through the lists and write the edit into it. rebind()
 * points the lists at a rebuilt scene and leaves the document as edited, and save() writes the
 * document out.
 */
#include "app/SceneEdits.h"

#include <algorithm>
#include <map>

#include "app/SaveSceneCommand.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scenefile/FieldWriter.h"
#include "platform/scenefile/SceneFileError.h"
#include "platform/scenefile/SceneFileWriter.h"

namespace lanesplit {

void SceneEdits::capture(Engine& engine, const SceneFileInfo& info) {
    std::vector<Component*> components;
    std::vector<GameObject*> objects;
    *document_ = SceneFileWriter::document(engine, info, &components, &objects);
    components_.clear();
    for (Component* component : components) components_.emplace_back(component);
    objects_.clear();
    for (GameObject* object : objects) objects_.emplace_back(object);
    edited_ = false;
}

void SceneEdits::rebind(Engine& engine) {
    // Nothing was captured yet, so there are no entries to find new components for.
    if (document_->is_null()) return;
    // Matched by object path, type and place among the object's components of that type: objects
    // kept across the reload (the ads manager) sit elsewhere in creation order than in the file.
    const auto keys = [](const Json& components) {
        std::vector<std::string> out;
        std::map<std::string, int> seen;
        for (const Json& entry : components) {
            // The zero characters keep path and type from running together. The number counts
            // earlier entries with the same pair: two components of type T on object "a" get the
            // keys a, T, 0 and a, T, 1.
            std::string key = entry["object"].get<std::string>() + '\0' + entry["type"].get<std::string>();
            key += '\0' + std::to_string(seen[key]++);
            out.push_back(std::move(key));
        }
        return out;
    };
    std::vector<Component*> components;
    std::vector<GameObject*> objects;
    Json now;
    // Emptied before the scene is described, so that the early return below leaves no reference to
    // a component of the old scene; entryOf() then finds nothing and later edits pass the document
    // by.
    components_.assign(components_.size(), RefBase());
    objects_.assign(objects_.size(), RefBase());
    try {
        // Needed just for its names and order; document_ is not replaced, since it holds the edits
        // made so far.
        now = SceneFileWriter::document(engine, {}, &components, &objects);
    } catch (const SceneFileError&) {
        return;  // the rebuilt scene cannot be named as the file names it: later edits are not kept
    }
    const std::vector<std::string> nowKeys = keys(now["components"]);
    std::map<std::string, Component*> byKey;
    for (std::size_t i = 0; i < nowKeys.size(); ++i) byKey[nowKeys[i]] = components[i];
    const std::vector<std::string> savedKeys = keys((*document_)["components"]);
    components_.assign(savedKeys.size(), RefBase());
    for (std::size_t i = 0; i < savedKeys.size(); ++i) {
        const auto found = byKey.find(savedKeys[i]);
        // A saved entry without a counterpart keeps an empty reference, and its values stay in the
        // document and are still saved.
        if (found != byKey.end()) components_[i].assign(found->second);
    }
    // Objects by their paths, the same way.
    std::map<std::string, GameObject*> byPath;
    const Json& nowObjects = now["objects"];
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < nowObjects.size() && i < objects.size(); ++i) {
        std::string path = nowObjects[i].contains("parent") ? nowObjects[i]["parent"].get<std::string>() + "/" : "";
        path += nowObjects[i]["name"].get<std::string>();
        // paths holds the plain paths without suffix, so the count is right for a third twin too:
        // "a/b", "a/b#1", "a/b#2". The saved side below has to build its names in the same way, or
        // twins would not meet.
        const int earlier = static_cast<int>(std::count(paths.begin(), paths.end(), path));
        paths.push_back(path);
        byPath[earlier > 0 ? path + "#" + std::to_string(earlier) : path] = objects[i];
    }
    const Json& savedObjects = (*document_)["objects"];
    std::vector<std::string> savedPaths;
    for (std::size_t i = 0; i < savedObjects.size() && i < objects_.size(); ++i) {
        std::string path = savedObjects[i].contains("parent") ? savedObjects[i]["parent"].get<std::string>() + "/" : "";
        path += savedObjects[i]["name"].get<std::string>();
        const int earlier = static_cast<int>(std::count(savedPaths.begin(), savedPaths.end(), path));
        savedPaths.push_back(path);
        const auto found = byPath.find(earlier > 0 ? path + "#" + std::to_string(earlier) : path);
        if (found != byPath.end()) objects_[i].assign(found->second);
    }
}

void SceneEdits::setActive(GameObject& object, bool active) {
    object.setActive(active);
    // An object that is not in the document still gets its flag set, but nothing is recorded and
    // edited_ stays as it was.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].object() != &object) continue;
        (*document_)["objects"][i]["active"] = active;
        edited_ = true;
    }
}

// Compares by address. The pointer returned leads into the document's own array, so it holds only
// until capture() replaces the document.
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
    // Put among the fields so that switching a component on or off is enough to make two snapshots
    // differ.
    fields["enabled"] = component.enabled();
    return fields;
}

void SceneEdits::around(Engine& engine, const std::vector<Component*>& components, const std::function<void()>& edit) {
    std::vector<Json> before;
    before.reserve(components.size());
    // Taken right before the edit, so that what the ride has moved up to now is in both snapshots
    // and does not count as a change. The pointers are used again after the edit, which therefore
    // must not destroy these components.
    for (Component* component : components) before.push_back(snapshot(*component));
    edit();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        if (snapshot(component) == before[i]) continue;
        Json* entry = entryOf(component);
        if (!entry) continue;  // made while riding: not in the file
        (*entry)["enabled"] = component.enabled();
        // Two forms are at work here: snapshots decide which fields changed, while the values
        // stored come from SceneFileWriter, in the form the file uses.
        Json now = SceneFileWriter::fields(engine, component);
        Json& saved = (*entry)["fields"];
        Json changed = snapshot(component);
        // Only the fields the edit changed: the others keep the values the file had.
        for (auto it = now.begin(); it != now.end(); ++it) {
            // Say the file has speed 0 and mass 200, the ride has brought speed to 30, and the
            // edit sets mass to 250. Speed is 30 in both snapshots, so the entry keeps 0; mass
            // differs, so 250 goes in.
            if (!before[i].contains(it.key()) || before[i][it.key()] != changed[it.key()]) saved[it.key()] = it.value();
        }
        edited_ = true;
    }
}

void SceneEdits::around(Engine& engine, const std::function<void()>& edit) {
    std::vector<Component*> all;
    // The list is complete before the edit runs, so components the edit itself creates are not
    // compared.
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
        // The whole text is made before writeFile() is called, so a document that cannot be
        // written out leaves the file on disk as it was.
        text = SceneFileWriter::text(*document_);
    } catch (const SceneFileError& failure) {
        reason = failure.what();
        return false;
    }
    if (!SaveSceneCommand::writeFile(path_, text, reason)) return false;
    // Cleared only once the file is written; after a failed save the edits still count as unsaved.
    edited_ = false;
    return true;
}

}  // namespace lanesplit
