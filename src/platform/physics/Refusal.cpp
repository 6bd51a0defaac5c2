/*
 * Reports refused values, holding a report back until the component can be named. refuseValue()
 * logs at once or fills `pending`; flushRefusal() logs and empties it later.
 */
#include "platform/physics/Refusal.h"

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace lanesplit {

namespace {
std::string message(Component& component, const std::string& what) {
    return component.typeName() + " on \"" + component.gameObject().name() + "\": refused a " + what +
           " that is not a finite number in its range";
}
}  // namespace

bool refuseValue(Component& component, const char* what, bool finite, std::string& pending) {
    if (finite) return false;
    // Only a created component is known to sit on an object.
    if (component.hasAwoken()) component.log().error(message(component, what));
    else if (pending.empty()) pending = what;
    return true;
}

void flushRefusal(Component& component, std::string& pending) {
    if (pending.empty()) return;
    component.log().error(message(component, pending));
    pending.clear();
}

}  // namespace lanesplit
