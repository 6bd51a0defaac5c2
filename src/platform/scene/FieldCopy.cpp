/*
 * Copies component fields by walking source and target with the same visitFields(). Recorder
 * appends one value per visit to a flat list, and Player hands the values back in that order
 * through a cursor. Names are neither stored nor compared, so both walks must visit the same types
 * in the same sequence. References pass through remap on the way out, which lets a copy point at
 * other objects than its source does.
 */
#include "platform/scene/FieldCopy.h"

#include <cassert>

#include "platform/scene/Component.h"

namespace lanesplit {

namespace {

class Recorder final : public FieldVisitor {
public:
    explicit Recorder(std::vector<FieldRecord::Value>& values) : values_(values) {}
    void visit(const char*, bool& v) override { values_.emplace_back(v); }
    void visit(const char*, int& v) override { values_.emplace_back(v); }
    void visit(const char*, float& v) override { values_.emplace_back(v); }
    void visit(const char*, double& v) override { values_.emplace_back(v); }
    void visit(const char*, std::string& v) override { values_.emplace_back(v); }
    void visit(const char*, Vector2& v) override { values_.emplace_back(v); }
    void visit(const char*, Vector3& v) override { values_.emplace_back(v); }
    void visit(const char*, Quaternion& v) override { values_.emplace_back(v); }
    void visit(const char*, Color& v) override { values_.emplace_back(v); }
    void visit(const char*, AnimationCurve& v) override { values_.emplace_back(v); }
    void visit(const char*, RefBase& v) override { values_.emplace_back(v); }
    std::size_t beginList(const char*, std::size_t count) override {
        // The count takes a slot of its own, which Player::beginList() consumes at the same point
        // of its walk.
        values_.emplace_back(count);
        return count;
    }

private:
    std::vector<FieldRecord::Value>& values_;
};

class Player final : public FieldVisitor {
public:
    Player(const std::vector<FieldRecord::Value>& values, const std::function<Object*(Object*)>& remap)
        : values_(values), remap_(remap) {}
    void visit(const char*, bool& v) override { take(v); }
    void visit(const char*, int& v) override { take(v); }
    void visit(const char*, float& v) override { take(v); }
    void visit(const char*, double& v) override { take(v); }
    void visit(const char*, std::string& v) override { take(v); }
    void visit(const char*, Vector2& v) override { take(v); }
    void visit(const char*, Vector3& v) override { take(v); }
    void visit(const char*, Quaternion& v) override { take(v); }
    void visit(const char*, Color& v) override { take(v); }
    void visit(const char*, AnimationCurve& v) override { take(v); }
    void visit(const char*, RefBase& v) override {
        RefBase source;
        take(source);
        Object* target = source.object();
        // A reference that reads as null stays null without a call to remap, and an empty remap
        // leaves references pointing at the source's objects.
        v.assign(target && remap_ ? remap_(target) : target);
    }
    std::size_t beginList(const char*, std::size_t count) override {
        // The recorded count replaces the target's own, so the caller is told the source's length.
        take(count);
        return count;
    }

private:
    template <class T>
    void take(T& out) {
        // With asserts compiled out, a value of another type or a read past the end leaves the
        // field as it was.
        assert(next_ < values_.size() && std::holds_alternative<T>(values_[next_]));
        if (next_ < values_.size()) {
            if (const T* value = std::get_if<T>(&values_[next_])) out = *value;
        }
        // Moves on even after a mismatch, so one wrong type does not shift the fields after it.
        ++next_;
    }

    const std::vector<FieldRecord::Value>& values_;
    // Held by reference like the values, so a Player must not outlive the arguments of the apply()
    // call that makes it.
    const std::function<Object*(Object*)>& remap_;
    std::size_t next_ = 0;
};

}  // namespace

FieldRecord FieldRecord::capture(Component& source) {
    FieldRecord record;
    Recorder recorder(record.values);
    source.visitFields(recorder);
    return record;
}

void FieldRecord::apply(Component& target, const std::function<Object*(Object*)>& remap) const {
    Player player(values, remap);
    target.visitFields(player);
}

void copyFields(Component& source, Component& target, const std::function<Object*(Object*)>& remap) {
    FieldRecord::capture(source).apply(target, remap);
}

}  // namespace lanesplit
