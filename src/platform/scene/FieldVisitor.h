#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class FieldVisitor;

template <class T>
concept VisitableStruct = requires(T& value, FieldVisitor& visitor) {
    value.visitFields(visitor);
};

// Each component describes its fields once, by name and in order, through this visitor. The same
// description serves copying templates, scene data set by name and state dumps.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void visit(const char* name, bool& value) = 0;
    virtual void visit(const char* name, int& value) = 0;
    virtual void visit(const char* name, float& value) = 0;
    virtual void visit(const char* name, double& value) = 0;
    virtual void visit(const char* name, std::string& value) = 0;
    virtual void visit(const char* name, Vector2& value) = 0;
    virtual void visit(const char* name, Vector3& value) = 0;
    virtual void visit(const char* name, Quaternion& value) = 0;
    virtual void visit(const char* name, Color& value) = 0;
    virtual void visit(const char* name, AnimationCurve& value) = 0;
    virtual void visit(const char* name, RefBase& value) = 0;
    // A reference the component cannot work without (see required()); visited as any other unless
    // a visitor cares.
    virtual void visitRequired(const char* name, RefBase& value) { visit(name, value); }
    // A reference field with the test its target must pass (a Ref<T> takes only a T); visitors that
    // set references override it, the others see visit() or visitRequired().
    using TargetTest = bool (*)(const Object* target);
    virtual void visitReference(const char* name, RefBase& value, TargetTest accepts, bool isRequired) {
        (void)accepts;
        if (isRequired) visitRequired(name, value);
        else visit(name, value);
    }

    // A list reports its length and gets back the length it must have (a reading visitor may
    // change it); its elements are then visited in order.
    virtual std::size_t beginList(const char* name, std::size_t count) {
        (void)name;
        return count;
    }
    virtual void endList() {}
    virtual void beginGroup(const char* name) { (void)name; }
    virtual void endGroup() {}

    template <class T>
    void field(const char* name, T& value) {
        if constexpr (std::is_enum_v<T>) {
            int asInt = static_cast<int>(value);
            visit(name, asInt);
            value = static_cast<T>(asInt);
        } else if constexpr (VisitableStruct<T>) {
            beginGroup(name);
            value.visitFields(*this);
            endGroup();
        } else if constexpr (std::is_base_of_v<RefBase, T>) {
            visitReference(name, static_cast<RefBase&>(value), targetTest<T>(), false);
        } else {
            visit(name, value);
        }
    }

    // Describes a reference field that must be set in the scene; missingRequiredReferences() lists
    // the ones that are not.
    template <class T>
    void required(const char* name, Ref<T>& value) {
        visitReference(name, static_cast<RefBase&>(value), targetTest<Ref<T>>(), true);
    }

    template <class R>
    static TargetTest targetTest() {
        if constexpr (requires { typename R::element_type; }) {
            return
                [](const Object* target) { return dynamic_cast<const typename R::element_type*>(target) != nullptr; };
        } else {
            return [](const Object*) { return true; };
        }
    }

    template <class T>
    void field(const char* name, std::vector<T>& values) {
        static_assert(!std::is_same_v<T, bool>, "use std::vector<char> for lists of flags");
        const std::size_t count = beginList(name, values.size());
        if (count != values.size()) values.resize(count);
        for (T& element : values) field("", element);
        endList();
    }
};

}  // namespace lanesplit
