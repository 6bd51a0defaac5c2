/*
 * Maps class names to factories, so that a component can be created from its name in text.
 * Registration and typeName() both use nameOf(), so their spellings agree.
 */
#include "platform/scene/ComponentTypes.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

#include "platform/scene/Component.h"

namespace lanesplit {

namespace {

// Filled by static initializers before main; read-only afterwards.
std::map<std::string, ComponentTypes::Factory, std::less<>>& factories() {
    // Built on first use, since registrations run from static initializers in other source files,
    // whose order is not fixed.
    static std::map<std::string, ComponentTypes::Factory, std::less<>> byName;
    return byName;
}

}  // namespace

bool ComponentTypes::add(const std::type_info& type, Factory factory) {
    // emplace() keeps the first factory when a name is added twice.
    factories().emplace(nameOf(type), factory);
    return true;
}

std::unique_ptr<Component> ComponentTypes::create(std::string_view name) {
    const auto& known = factories();
    const auto found = known.find(name);
    return found == known.end() ? nullptr : found->second();
}

std::string ComponentTypes::nameOf(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle() allocates with malloc(); free() accepts the null of a failed call.
    std::free(demangled);
    const std::string prefix = "lanesplit::";
    if (name.rfind(prefix, 0) == 0) name.erase(0, prefix.size());
    return name;
}

}  // namespace lanesplit
