/*
 * Names reference fields for the message that stops a checked build on a bad dereference.
 * labelFields walks a component's description and gives each reference a label; failDereference
 * later turns that label into text.
 */
#include "platform/scene/RefLabel.h"

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ReferenceFieldVisitor.h"

namespace lanesplit {

namespace {

// Gives each reference field a label with its path.
class Labeller : public ReferenceFieldVisitor {
public:
    explicit Labeller(const Component& owner) : owner_(owner) {}

protected:
    void reference(const std::string& field, RefBase& value, bool required) override {
        (void)required;
#if LANESPLIT_CHECKS_ON
        value.setLabel(std::make_shared<const RefLabel>(owner_, field));
#else
        (void)field;
        (void)value;
#endif
    }

private:
    [[maybe_unused]] const Component& owner_;  // read only where checks are on
};

}  // namespace

// The class name is copied because it is still needed after the component is gone; the anchor
// tells whether it is.
RefLabel::RefLabel(const Component& owner, std::string field)
    : owner_(owner.anchor()), ownerType_(owner.typeName()), field_(std::move(field)) {}

std::string RefLabel::describe() const {
    // A destroyed owner leaves null in the anchor, and the cast of null is null, so the stored
    // class name is used instead.
    const auto* owner = dynamic_cast<const Component*>(*owner_);
    if (!owner) return "(destroyed)." + ownerType_ + "." + field_;
    return path(*owner, field_);
}

void RefLabel::labelFields(Component& component) {
    Labeller labeller(component);
    component.visitFields(labeller);
}

std::string RefLabel::path(const Component& component, std::string_view field) {
    return component.gameObject().name() + "." + component.typeName() + "." + std::string(field);
}

void RefBase::failDereference() const {
    std::string where = "(unlabelled reference)";
#if LANESPLIT_CHECKS_ON
    if (label_) where = label_->describe();
#endif
    // An anchor that is still held means the target was destroyed; no anchor means the reference
    // was never set or was reset.
    preconditionFailed(where, anchor_ ? "dereferenced, but its target is gone" : "dereferenced, but it is not set");
}

}  // namespace lanesplit
