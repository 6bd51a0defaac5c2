#pragma once

#include <string>
#include <vector>

namespace lanesplit {

class Component;
class Scene;

// A reference field described as required that reads as none: never set, or its target is gone.
struct MissingReference {
    std::string object;     // the scene object's name
    std::string component;  // the component's class
    std::string field;      // the field's path in the component's description

    // "<object>.<component>.<field>"
    std::string text() const { return object + "." + component + "." + field; }
    bool operator==(const MissingReference&) const = default;
};

// The missing required references of every component in `scene`, inactive objects included, in
// the scene's creation order.
std::vector<MissingReference> missingRequiredReferences(const Scene& scene);
// The same for one component.
std::vector<MissingReference> missingRequiredReferences(Component& component);
// One line for each component of `scene` with missing required references:
//   "<object>.<Component>: required references missing: <field>, <field>"
std::vector<std::string> missingReferenceWarnings(const Scene& scene);

}  // namespace lanesplit
