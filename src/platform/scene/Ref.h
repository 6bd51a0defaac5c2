#pragma once

#include <cstddef>
#include <memory>

#include "platform/log/Precondition.h"
#include "platform/scene/Object.h"

namespace lanesplit {

class RefLabel;

// A reference to an object or component that never dangles: once the target is destroyed it reads
// as none. Copying a reference shares the target's anchor; reading it is one indirection.
//
// In checked builds a reference field also carries a label naming its component and field (set by
// RefLabel::labelFields when the component is created), and dereferencing one that is not set or
// whose target is gone stops with that name. The label belongs to the field: copying a reference
// into a new one copies it, assigning to a field keeps the field's own.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* target) { assign(target); }
#if LANESPLIT_CHECKS_ON
    RefBase(const RefBase&) = default;
    RefBase(RefBase&&) noexcept = default;
    RefBase& operator=(const RefBase& other) {
        if (this != &other) anchor_ = other.anchor_;
        return *this;
    }
    RefBase& operator=(RefBase&& other) noexcept {
        if (this != &other) anchor_ = std::move(other.anchor_);
        return *this;
    }
    ~RefBase() = default;

    void setLabel(std::shared_ptr<const RefLabel> label) { label_ = std::move(label); }
    const RefLabel* label() const { return label_.get(); }
#endif

    Object* object() const { return anchor_ ? *anchor_ : nullptr; }
    bool alive() const { return object() != nullptr; }
    explicit operator bool() const { return alive(); }
    void reset() { anchor_.reset(); }
    void assign(const Object* target) {
        if (target) anchor_ = target->anchor();
        else anchor_.reset();
    }

protected:
    // Stops a checked build: this reference was dereferenced while it reads as none.
    [[noreturn]] void failDereference() const;

private:
    std::shared_ptr<Object*> anchor_;
#if LANESPLIT_CHECKS_ON
    std::shared_ptr<const RefLabel> label_;
#endif
};

template <class T>
class Ref : public RefBase {
public:
    using element_type = T;
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target) {}
    Ref& operator=(T* target) {
        assign(target);
        return *this;
    }

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    operator T*() const { return get(); }

private:
    T* checked() const {
        T* target = get();
        if constexpr (kChecksOn) {
            if (!target) failDereference();
        }
        return target;
    }
};

}  // namespace lanesplit
