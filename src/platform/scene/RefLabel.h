#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace lanesplit {

class Component;
class Object;

// Names a reference field for the messages of checked builds: its component and the field's path
// within the component's field description ("wheels[1]", "ik.leftHand").
class RefLabel {
public:
    RefLabel(const Component& owner, std::string field);

    // "<object name>.<Component>.<field>", with the owner's current object name.
    std::string describe() const;

    // Labels every reference field that `component` describes.
    static void labelFields(Component& component);
    // "<object name>.<Component>.<field>" for a field of `component`.
    static std::string path(const Component& component, std::string_view field);

private:
    std::shared_ptr<Object*> owner_;  // the component's liveness anchor
    std::string ownerType_;
    std::string field_;
};

}  // namespace lanesplit
