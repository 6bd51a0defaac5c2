#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scenefile/SceneFileInfo.h"

namespace lanesplit {

class Component;
class Engine;
class GameObject;

// The play window's scene as a scene file: the document of the scene as loaded, and the edits
// made since through the field editor or --set, kept in the entries of the components they
// changed. Saving writes that document, so the file gets what was edited and none of what the
// ride itself moved (poses, speeds, spawned cars).
class SceneEdits {
public:
    using Json = nlohmann::ordered_json;

    // Takes the document of the engine's scene, just loaded (before its first frame).
    void capture(Engine& engine, const SceneFileInfo& info);
    // After the scene was built again (a restart): the edits so far stay, the new components take
    // the places of the old ones.
    void rebind(Engine& engine);
    // Runs `edit` (the field editor drawing a component, an edit by name) and keeps in the
    // document what it changed in any of the scene's components it was given.
    void around(Engine& engine, const std::vector<Component*>& components, const std::function<void()>& edit);
    void around(Engine& engine, const std::function<void()>& edit);

    // Sets an object's own active flag, as the field editor's checkbox does, and keeps it.
    void setActive(GameObject& object, bool active);

    bool edited() const { return edited_; }
    // The file saves go to; empty until named.
    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }
    // Writes the document to path() through a temporary that replaces the file only once complete;
    // false with the reason.
    bool save(std::string& reason);

private:
    // The document's entry of a component, or null.
    Json* entryOf(const Component& component);
    Json snapshot(Component& component) const;

    std::unique_ptr<Json> document_ = std::make_unique<Json>();  // on the heap: Json's moves may throw
    std::vector<RefBase> components_;                            // the component of each entry of "components"
    std::vector<RefBase> objects_;                               // the object of each entry of "objects"
    std::string path_;
    bool edited_ = false;
};

}  // namespace lanesplit
