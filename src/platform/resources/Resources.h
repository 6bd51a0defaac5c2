#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/Service.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Object;

// Resources by path, as a scene makes them available ("stuff/Arrow"). Loading an unknown path, or
// one whose object is gone, gives none.
class Resources : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Storage;
    explicit Resources(Engine& engine) : Service(engine) {}

    // Registers (or replaces) the object at a path.
    void add(std::string_view path, Object& object);
    void remove(std::string_view path);
    Object* load(std::string_view path) const;
    // The object at a path if it is a T, else none.
    template <class T>
    T* load(std::string_view path) const {
        return dynamic_cast<T*>(load(path));
    }

private:
    std::unordered_map<std::string, RefBase> entries_;
};

}  // namespace lanesplit
