/*
 * Looks objects up by exact path in one hash map; the views are copied because the map's keys are
 * std::string.
 */
#include "platform/resources/Resources.h"

namespace lanesplit {

void Resources::add(std::string_view path, Object& object) { entries_[std::string(path)] = RefBase(&object); }

void Resources::remove(std::string_view path) { entries_.erase(std::string(path)); }

Object* Resources::load(std::string_view path) const {
    auto found = entries_.find(std::string(path));
    return found == entries_.end() ? nullptr : found->second.object();
}

}  // namespace lanesplit
