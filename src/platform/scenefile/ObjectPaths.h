#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace lanesplit {

class GameObject;

// Names scene objects by the path of names from their root, "road/tile 3/kerb". A name that an
// earlier sibling (or an earlier root) already has gets "#N", its place among the same-named
// ("wheel#1" is the second "wheel"); '/', '#' and '\' in a name are written with a '\' before them.
// Objects are added in the order of a scene file, each after its parent; siblings must come in
// their sibling order, so that writing and reading a file name every object alike.
class ObjectPaths {
public:
    // Names the object; returns its path.
    const std::string& add(const GameObject& object);
    // The path of an added object; empty for one not added.
    const std::string& pathOf(const GameObject& object) const;
    // The added object with this path, or null.
    const GameObject* find(std::string_view path) const;

private:
    std::unordered_map<const GameObject*, std::string> paths_;
    std::unordered_map<std::string, const GameObject*> objects_;
    std::unordered_map<std::string, int> nameCounts_;  // parent path, '\0', name -> siblings so far
};

}  // namespace lanesplit
