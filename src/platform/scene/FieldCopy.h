#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

// The described fields of a component, captured in visiting order.
class FieldRecord {
public:
    using Value = std::variant<bool, int, float, double, std::string, Vector2, Vector3, Quaternion, Color,
                               AnimationCurve, RefBase, std::size_t>;

    // Captures every described field of `source`.
    static FieldRecord capture(class Component& source);
    // Writes the captured values into `target` (a component of the same type). `remap` turns a
    // referenced object into the one the target should reference.
    void apply(class Component& target, const std::function<Object*(Object*)>& remap) const;

    std::vector<Value> values;
};

// Copies the described fields of one component onto another of the same type.
void copyFields(Component& source, Component& target, const std::function<Object*(Object*)>& remap);

}  // namespace lanesplit
