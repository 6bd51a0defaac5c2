/*
 * Finds required reference fields that read as none by running a visitor over each component's
 * field description. The scene-wide list and the warning lines both go through the scene's
 * components in order, and skip the null slots that destroyed ones leave behind.
 */
#include "platform/scene/MissingReference.h"

#include "platform/scene/Component.h"
#include "platform/scene/ReferenceFieldVisitor.h"
#include "platform/scene/Scene.h"

namespace lanesplit {

namespace {

// Serves one component, whose name goes into each entry, and appends to a list owned by the
// caller; both must outlive it.
class MissingFinder : public ReferenceFieldVisitor {
public:
    MissingFinder(const Component& owner, std::vector<MissingReference>& found) : owner_(owner), found_(found) {}

protected:
    void reference(const std::string& path, RefBase& value, bool required) override {
        if (required && !value.alive()) found_.push_back({owner_.gameObject().name(), owner_.typeName(), path});
    }

private:
    const Component& owner_;
    std::vector<MissingReference>& found_;
};

}  // namespace

std::vector<MissingReference> missingRequiredReferences(const Scene& scene) {
    std::vector<MissingReference> found;
    for (Component* component : scene.components()) {
        if (!component) continue;  // destroyed this frame
        // A new finder for each component, all filling the same list, keeps the entries in the
        // scene's order.
        MissingFinder finder(*component, found);
        component->visitFields(finder);
    }
    return found;
}

std::vector<MissingReference> missingRequiredReferences(Component& component) {
    std::vector<MissingReference> found;
    MissingFinder finder(component, found);
    component.visitFields(finder);
    return found;
}

std::vector<std::string> missingReferenceWarnings(const Scene& scene) {
    std::vector<std::string> lines;
    for (Component* component : scene.components()) {
        if (!component) continue;
        const std::vector<MissingReference> missing = missingRequiredReferences(*component);
        if (missing.empty()) continue;
        // The entries all come from one component, so the first supplies the prefix. Object Car,
        // component Motor and fields body and wheels[1] give "Car.Motor: required references
        // missing: body, wheels[1]".
        std::string line = missing.front().object + "." + missing.front().component + ": required references missing: ";
        for (std::size_t i = 0; i < missing.size(); ++i) line += (i == 0 ? "" : ", ") + missing[i].field;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace lanesplit
