#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/scenefile/SceneFileInfo.h"

namespace lanesplit {

class Engine;

// A scene file read into memory (docs/scene-files.md): its syntax, format and version checked,
// ready to build its scene into an engine any number of times (each scene load builds anew).
// Mistakes come back as "FILE:LINE:COLUMN: what is wrong", naming the object and field in words.
class SceneFileReader {
public:
    using Json = nlohmann::ordered_json;

    // Nothing, with `error` set, for a file that is no JSON, not a scene file, or of a newer version.
    static std::unique_ptr<SceneFileReader> parse(std::string text, std::string fileName, std::string& error);
    // A document made in memory (the play window's edited scene); `fileName` names it in messages.
    static std::unique_ptr<SceneFileReader> fromDocument(Json document, std::string fileName, std::string& error);

    const SceneFileInfo& info() const { return info_; }
    const Json& document() const { return *document_; }

    // Builds the scene into the engine's (empty) scene and applies the settings; the created
    // handlers run once every field of every component is set. Returns the first mistake.
    std::optional<std::string> build(Engine& engine) const;

    // "FILE:LINE:COLUMN: what", the place found by the keys and indices that lead to it.
    std::string located(const std::vector<std::string>& where, const std::string& what) const;

private:
    SceneFileReader() = default;
    std::optional<std::string> check();
    void buildOrThrow(Engine& engine) const;

    std::string text_;
    std::string fileName_;
    std::unique_ptr<Json> document_ = std::make_unique<Json>();  // on the heap: Json's moves may throw
    SceneFileInfo info_;
};

}  // namespace lanesplit
