#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lanesplit {

class Component;

// Text views of a component's described fields: state dumps and setting a field by its name.

// One "name: value" line per field; grouped fields read "group.name", list elements "name[i]".
std::string dumpFields(Component& component);

enum class SetFieldResult { Ok, UnknownField, BadValue, UnsupportedType };

// Sets a bool ("true"/"false"), int, float, double or text field named `name` from `text`.
SetFieldResult setField(Component& component, std::string_view name, std::string_view text);

// Kind of a named field ("bool", "int", "float", ...), or empty when there is none.
std::string fieldKind(Component& component, std::string_view name);

}  // namespace lanesplit
