#pragma once

#include <memory>
#include <optional>
#include <string>

namespace lanesplit {

class Engine;
class SceneFileReader;

// The scene a command runs: a built-in one by name, or one read from a scene file
// (--scene-file), which then stands in for the built-in scene of its name, so that reloading it
// (the R key, a scene load by build index) builds it from the file again.
class SceneSource {
public:
    SceneSource(std::string name = "proving-ground");
    SceneSource(const char* name) : SceneSource(std::string(name)) {}
    // Reads and checks the file; nothing, with "FILE:LINE:COLUMN: what is wrong" in `error`, for a
    // damaged file, one of a newer format or one naming no built-in ride.
    static std::optional<SceneSource> fromFile(const std::string& path, std::string& error);

    const std::string& name() const { return name_; }
    // The built-in ride that belongs to the scene ("demonstration", "street", ...).
    const std::string& ride() const { return ride_; }
    // The file, empty for a built-in scene.
    const std::string& path() const { return path_; }
    const SceneFileReader* file() const { return file_.get(); }

    // Registers the built-in scenes, and the file's scene in place of the built-in of its name.
    void registerIn(Engine& engine) const;
    // Loads the scene now. A file whose objects or fields are wrong gives its message; a name the
    // registry does not know gives an empty message.
    std::optional<std::string> loadNow(Engine& engine) const;

private:
    std::string name_;
    std::string ride_;
    std::string path_;
    std::shared_ptr<const SceneFileReader> file_;
    std::shared_ptr<std::optional<std::string>> lastError_;
};

}  // namespace lanesplit
