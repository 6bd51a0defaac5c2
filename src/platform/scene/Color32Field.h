#pragma once

#include <cstdint>

#include "platform/math/Color.h"
#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

// Describes a 32-bit colour as scene data: its four bytes as whole numbers, each kept within 0..255
// when read back.
inline void visitColor32(FieldVisitor& v, const char* name, Color32& colour) {
    struct Channels {
        Color32& colour;
        void visitFields(FieldVisitor& visitor) {
            int channels[4] = {colour.r, colour.g, colour.b, colour.a};
            visitor.field("r", channels[0]);
            visitor.field("g", channels[1]);
            visitor.field("b", channels[2]);
            visitor.field("a", channels[3]);
            auto byte = [](int value) { return std::uint8_t(value < 0 ? 0 : (value > 255 ? 255 : value)); };
            colour = {byte(channels[0]), byte(channels[1]), byte(channels[2]), byte(channels[3])};
        }
    };
    Channels channels{colour};
    v.field(name, channels);
}

}  // namespace lanesplit
