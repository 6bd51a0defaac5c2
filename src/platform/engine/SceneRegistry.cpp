/*
 * Keeps scenes in a vector searched from the front, with name and build index each acting as a
 * unique key: add refuses a clash, while replace clears clashing entries first. Lookups and the
 * sorted listing hand out pointers into that vector, so they hold only until the next add or
 * replace.
 */
#include "platform/engine/SceneRegistry.h"

#include <algorithm>

namespace lanesplit {

bool SceneRegistry::add(std::string name, int buildIndex, Builder build) {
    if (byName(name) || byIndex(buildIndex)) return false;
    entries_.push_back({std::move(name), buildIndex, std::move(build)});
    return true;
}

void SceneRegistry::replace(std::string name, int buildIndex, Builder build) {
    // This can remove two entries: with (A, 0) and (B, 1) stored, replacing with name A and index
    // 1 drops both.
    std::erase_if(entries_, [&](const Entry& e) { return e.name == name || e.buildIndex == buildIndex; });
    entries_.push_back({std::move(name), buildIndex, std::move(build)});
}

const SceneRegistry::Entry* SceneRegistry::byName(std::string_view name) const {
    for (const Entry& entry : entries_) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

const SceneRegistry::Entry* SceneRegistry::byIndex(int buildIndex) const {
    for (const Entry& entry : entries_) {
        if (entry.buildIndex == buildIndex) return &entry;
    }
    return nullptr;
}

std::vector<const SceneRegistry::Entry*> SceneRegistry::entries() const {
    std::vector<const Entry*> ordered;
    for (const Entry& entry : entries_) ordered.push_back(&entry);
    std::sort(ordered.begin(), ordered.end(),
              [](const Entry* a, const Entry* b) { return a->buildIndex < b->buildIndex; });
    return ordered;
}

}  // namespace lanesplit
