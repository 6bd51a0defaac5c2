#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/scenefile/SceneFileInfo.h"

namespace lanesplit {

class Component;
class Engine;
class GameObject;

// Writes the engine's loaded scene as a scene file (docs/scene-files.md): its name, build index
// and ride, the render and physics settings, the assets, every object with its pose, and every
// component in creation order with the fields it describes. Throws SceneFileError for a scene
// that cannot be written (a reference to something outside the scene).
class SceneFileWriter {
public:
    using Json = nlohmann::ordered_json;
    static constexpr int kVersion = 1;

    // The document; `components` and `objects`, if given, get the component of each entry of
    // "components" and the object of each entry of "objects".
    static Json document(Engine& engine, const SceneFileInfo& info, std::vector<Component*>* components = nullptr,
                         std::vector<GameObject*>* objects = nullptr);
    // The document as text: one field a line, short lists of numbers on their field's line.
    static std::string text(const Json& document);
    static std::string write(Engine& engine, const SceneFileInfo& info) { return text(document(engine, info)); }
    // One component's fields as its entry in document() holds them, for the scene as it is now:
    // objects named by their place in the object tree.
    static Json fields(Engine& engine, Component& component);
};

}  // namespace lanesplit
