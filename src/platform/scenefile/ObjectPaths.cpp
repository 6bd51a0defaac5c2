/*
 * Builds a path from the parent's stored path and the object's escaped name, and keeps it for
 * lookup in both directions. Objects are held by plain pointer and must outlive the lookups.
 */
#include "platform/scenefile/ObjectPaths.h"

#include "platform/scene/GameObject.h"

namespace lanesplit {

namespace {

const std::string kNone;

}  // namespace

const std::string& ObjectPaths::add(const GameObject& object) {
    const GameObject* parent = object.parentObject();
    std::string path = parent ? pathOf(*parent) + "/" : std::string();
    std::string key = path;
    key += '\0';
    key += object.name();
    const int earlier = nameCounts_[key]++;
    for (const char c : object.name()) {
        if (c == '/' || c == '#' || c == '\\') path += '\\';
        path += c;
    }
    // Only this '#' is unescaped, so a second "a" ("a#1") differs from an object named "a#1"
    // ("a\#1").
    if (earlier > 0) path += "#" + std::to_string(earlier);
    objects_.emplace(path, &object);
    return paths_[&object] = std::move(path);
}

const std::string& ObjectPaths::pathOf(const GameObject& object) const {
    const auto found = paths_.find(&object);
    return found == paths_.end() ? kNone : found->second;
}

const GameObject* ObjectPaths::find(std::string_view path) const {
    const auto found = objects_.find(std::string(path));
    return found == objects_.end() ? nullptr : found->second;
}

}  // namespace lanesplit
