/*
 * Builds the path of the visited field from a stack of open lists and groups.
 */
#include "platform/scene/ReferenceFieldVisitor.h"

namespace lanesplit {

std::string ReferenceFieldVisitor::pathOf(const char* name) {
    if (open_.empty()) return name;
    Open& inside = open_.back();
    // Each call uses up one index, so the third element of wheels becomes wheels[2]; elements that
    // are not references must be counted too.
    if (inside.list) return inside.path + "[" + std::to_string(inside.next++) + "]";
    return inside.path.empty() ? std::string(name) : inside.path + "." + name;
}

std::size_t ReferenceFieldVisitor::beginList(const char* name, std::size_t count) {
    open_.push_back({pathOf(name), true, 0});
    return count;
}

void ReferenceFieldVisitor::beginGroup(const char* name) { open_.push_back({pathOf(name), false, 0}); }

}  // namespace lanesplit
