/*
 * Numbers each object from a shared counter and clears its anchor on destruction, so that
 * remaining references read null.
 */
#include "platform/scene/Object.h"

#include <atomic>

namespace lanesplit {

namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId++), anchor_(std::make_shared<Object*>(this)) {}

Object::~Object() { *anchor_ = nullptr; }

}  // namespace lanesplit
