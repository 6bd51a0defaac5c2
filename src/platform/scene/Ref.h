#pragma once

#include <memory>

#include "platform/scene/Object.h"

namespace lanesplit {

// A reference to an object or component that never dangles: once the target is destroyed it reads
// as none. Copying a reference shares the target's anchor; reading it is one indirection.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* target) { assign(target); }

    Object* object() const { return anchor_ ? *anchor_ : nullptr; }
    bool alive() const { return object() != nullptr; }
    explicit operator bool() const { return alive(); }
    void reset() { anchor_.reset(); }
    void assign(const Object* target) {
        if (target) anchor_ = target->anchor();
        else anchor_.reset();
    }

private:
    std::shared_ptr<Object*> anchor_;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target) {}
    Ref& operator=(T* target) {
        assign(target);
        return *this;
    }

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
};

}  // namespace lanesplit
