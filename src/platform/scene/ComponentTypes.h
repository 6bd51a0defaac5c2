#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace lanesplit {

class Component;

// Every component class by its type name (as Component::typeName gives it), so that a scene read
// from a file can create its components. ComponentOf registers each class it is instantiated for.
class ComponentTypes {
public:
    using Factory = std::unique_ptr<Component> (*)();

    // Registers a class; a name taken already keeps its first class. Returns true, for the static
    // that calls it.
    static bool add(const std::type_info& type, Factory factory);
    // A fresh component of the named class with its creation values, or null for an unknown name.
    static std::unique_ptr<Component> create(std::string_view name);
    // The demangled class name without the project's namespace.
    static std::string nameOf(const std::type_info& type);
};

}  // namespace lanesplit
