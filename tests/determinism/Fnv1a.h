#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace lanesplit::test {

// FNV-1a, 64 bits, over exact bytes: floats go in as their bit patterns, so two runs hash equal
// only when every value is bit for bit the same.
class Fnv1a {
public:
    void bytes(std::string_view data) {
        for (unsigned char c : data) {
            hash_ ^= c;
            hash_ *= 0x100000001b3ULL;
        }
    }
    void u32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            hash_ ^= (value >> (8 * i)) & 0xffu;
            hash_ *= 0x100000001b3ULL;
        }
    }
    void f32(float value) { u32(std::bit_cast<std::uint32_t>(value)); }
    void i32(int value) { u32(static_cast<std::uint32_t>(value)); }

    std::uint64_t value() const { return hash_; }
    // "0x" and sixteen hex digits, as the pinned constants are written.
    static std::string hex(std::uint64_t value) {
        char text[19];
        std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
        return text;
    }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace lanesplit::test
