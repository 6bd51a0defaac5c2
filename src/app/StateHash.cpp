/*
 * Reduces the state of a running engine to one 64-bit number. StateHash::of() walks the scene's
 * objects and their components in order and feeds a Hasher, which is also a FieldVisitor, so that
 * components describe their own fields to it through visitFields(). Each value ends up in byte(),
 * which updates the single running hash. The result therefore depends on the order of the calls:
 * reordering objects, or adding, renaming or moving a described field, gives another number for
 * the same world.
 */
#include "app/StateHash.h"

#include <bit>
#include <cstdio>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

class Hasher : public FieldVisitor {
public:
    void bytes(std::string_view data) {
        for (unsigned char c : data) byte(c);
        byte(0);  // so that "ab","c" and "a","bc" differ
    }
    void u64(std::uint64_t value) {
        // Low byte first by shifting, so the result does not depend on the machine's byte order:
        // 0x0102 goes in as 02, 01 and six zeros.
        for (int i = 0; i < 8; ++i) byte(static_cast<unsigned char>(value >> (8 * i)));
    }
    // Takes the bit pattern, not the numeric value: 0.0 and -0.0 compare equal but hash
    // differently, and the smallest rounding difference shows.
    void f32(float value) { u64(std::bit_cast<std::uint32_t>(value)); }
    void vector(Vector3 v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    void quaternion(Quaternion q) {
        f32(q.x);
        f32(q.y);
        f32(q.z);
        f32(q.w);
    }
    std::uint64_t value() const { return hash_; }

    void visit(const char* name, bool& value) override {
        bytes(name);
        byte(value ? 1 : 0);
    }
    void visit(const char* name, int& value) override {
        bytes(name);
        // Widened with its sign first, so -1 goes in as eight bytes of 0xff.
        u64(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
    }
    void visit(const char* name, float& value) override {
        bytes(name);
        f32(value);
    }
    void visit(const char* name, double& value) override {
        bytes(name);
        u64(std::bit_cast<std::uint64_t>(value));
    }
    void visit(const char* name, std::string& value) override {
        bytes(name);
        bytes(value);
    }
    void visit(const char* name, Vector2& value) override {
        bytes(name);
        f32(value.x);
        f32(value.y);
    }
    void visit(const char* name, Vector3& value) override {
        bytes(name);
        vector(value);
    }
    void visit(const char* name, Quaternion& value) override {
        bytes(name);
        quaternion(value);
    }
    void visit(const char* name, Color& value) override {
        bytes(name);
        for (float c : {value.r, value.g, value.b, value.a}) f32(c);
    }
    void visit(const char* name, AnimationCurve& value) override {
        bytes(name);
        // The number of keys goes in ahead of them, so a curve's end is marked and an empty curve
        // still leaves a trace.
        u64(value.keys().size());
        for (const Keyframe& key : value.keys()) {
            for (float v : {key.time, key.value, key.inTangent, key.outTangent}) f32(v);
        }
    }
    // Which object a reference points at is numbering, not state; whether it points anywhere is.
    void visit(const char* name, RefBase& value) override {
        bytes(name);
        byte(value.alive() ? 1 : 0);
    }
    std::size_t beginList(const char* name, std::size_t count) override {
        bytes(name);
        u64(count);
        return count;
    }

private:
    void byte(unsigned char c) {
        // FNV-1a mixes the byte in before it multiplies; the other order is FNV-1 and gives
        // different hashes. The product wraps modulo 2^64, which is well defined for unsigned
        // numbers.
        hash_ ^= c;
        hash_ *= 0x100000001b3ULL;
    }
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::uint64_t StateHash::of(Engine& engine) {
    Hasher hash;
    hash.u64(std::bit_cast<std::uint64_t>(engine.time().frameTime()));
    hash.u64(static_cast<std::uint64_t>(engine.time().physicsStepCount()));
    for (const auto& object : engine.scene().objects()) {
        hash.bytes(object->name());
        // Inactive objects are hashed too, with their flag, and not skipped.
        hash.u64(object->activeSelf() ? 1 : 0);
        hash.vector(object->transform().position());
        hash.quaternion(object->transform().rotation());
        for (const auto& component : object->components()) {
            hash.bytes(component->typeName());
            hash.u64(component->enabled() ? 1 : 0);
            // The body's own pose and velocities are read directly, so they count whether or not
            // its visitFields() describes them.
            if (const auto* body = dynamic_cast<const Rigidbody*>(component.get())) {
                hash.vector(body->position());
                hash.quaternion(body->rotation());
                hash.vector(body->velocity());
                hash.vector(body->angularVelocity());
            }
            component->visitFields(hash);
        }
    }
    return hash.value();
}

std::string StateHash::hex(std::uint64_t value) {
    // Sixteen digits and the terminating zero. Leading zeros are kept, so 0xab becomes
    // "00000000000000ab" and hashes line up as text.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace lanesplit
