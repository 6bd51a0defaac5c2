#pragma once

// Refusal of NaN and infinite values at the physics layer's boundary. Private to the layer.

#include <string>

namespace lanesplit {

class Component;

// True (and the value must be dropped) when `finite` is false. The error names the component's
// object; before the component has been created on an object the message waits in `pending`.
bool refuseValue(Component& component, const char* what, bool finite, std::string& pending);
// Logs a waiting message, once the component's object is known.
void flushRefusal(Component& component, std::string& pending);

}  // namespace lanesplit
