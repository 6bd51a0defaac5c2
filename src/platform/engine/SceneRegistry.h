#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lanesplit {

class Engine;

// The scenes the program knows, by name and build index; a scene is a function that builds its
// objects into the engine's (empty) scene.
class SceneRegistry {
public:
    using Builder = std::function<void(Engine&)>;
    struct Entry {
        std::string name;
        int buildIndex;
        Builder build;
    };

    // Returns false when the name or the build index is taken.
    bool add(std::string name, int buildIndex, Builder build);
    // Adds the scene in place of any entry with its name or build index (a scene read from a file
    // stands in for the built-in one it was saved from).
    void replace(std::string name, int buildIndex, Builder build);
    const Entry* byName(std::string_view name) const;
    const Entry* byIndex(int buildIndex) const;
    // Entries ordered by build index.
    std::vector<const Entry*> entries() const;

private:
    std::vector<Entry> entries_;
};

}  // namespace lanesplit
