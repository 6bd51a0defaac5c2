/*
 * Mirrors FieldReader: a visit turns its value into JSON and hands it to put(), which adds it to
 * the innermost open container. open_ is the stack of those containers with the caller's object at
 * the bottom, so begin and end calls must pair up, and that object must stay in place while the
 * writer is in use.
 */
#include "platform/scenefile/FieldWriter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace lanesplit {

FieldWriter::FieldWriter(Json& into, Describe describe) : describe_(std::move(describe)) {
    if (!into.is_object()) into = Json::object();
    open_.push_back(&into);
}

FieldWriter::Json FieldWriter::number(float value) {
    // The shortest decimal that reads back as this float, if the double nearest to it also rounds
    // back to the float; else the float's exact value as a double.
    // JSON has no infinities or NaN: they are written as the texts "inf", "-inf" and "nan".
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char text[32];
    // to_chars writes no terminator but strtod needs one, hence the byte held back.
    const auto written = std::to_chars(text, text + sizeof text - 1, value);
    *written.ptr = '\0';
    const double shortest = std::strtod(text, nullptr);
    // 0.1f gives the text "0.1", whose double rounds back to it, so 0.1 is written and not
    // 0.10000000149011612. Signs are compared separately because -0.0 == 0.0.
    if (static_cast<float>(shortest) == value && std::signbit(shortest) == std::signbit(value)) return shortest;
    return static_cast<double>(value);
}

// In a list the value goes to the end and the name is ignored. In an object, a name given twice
// keeps its first place and takes the later value.
FieldWriter::Json& FieldWriter::put(const char* name, Json value) {
    Json& top = *open_.back();
    if (top.is_array()) {
        top.push_back(std::move(value));
        return top.back();
    }
    Json& slot = top[name];
    slot = std::move(value);
    return slot;
}

void FieldWriter::visit(const char* name, bool& value) { put(name, value); }
void FieldWriter::visit(const char* name, int& value) { put(name, value); }
void FieldWriter::visit(const char* name, float& value) { put(name, number(value)); }
void FieldWriter::visit(const char* name, double& value) {
    // Left as numbers, these would be written by the JSON library as null.
    if (std::isnan(value)) put(name, "nan");
    else if (std::isinf(value)) put(name, value > 0 ? "inf" : "-inf");
    else put(name, value);
}
void FieldWriter::visit(const char* name, std::string& value) { put(name, value); }
void FieldWriter::visit(const char* name, Vector2& value) {
    put(name, Json::array({number(value.x), number(value.y)}));
}
void FieldWriter::visit(const char* name, Vector3& value) {
    put(name, Json::array({number(value.x), number(value.y), number(value.z)}));
}
void FieldWriter::visit(const char* name, Quaternion& value) {
    put(name, Json::array({number(value.x), number(value.y), number(value.z), number(value.w)}));
}
void FieldWriter::visit(const char* name, Color& value) {
    put(name, Json::array({number(value.r), number(value.g), number(value.b), number(value.a)}));
}
void FieldWriter::visit(const char* name, AnimationCurve& value) {
    Json keys = Json::array();
    for (const Keyframe& key : value.keys()) {
        keys.push_back(
            Json::array({number(key.time), number(key.value), number(key.inTangent), number(key.outTangent)}));
    }
    put(name, std::move(keys));
}
void FieldWriter::visit(const char* name, RefBase& value) { put(name, describe_(value.object())); }

std::size_t FieldWriter::beginList(const char* name, std::size_t count) {
    // The pointer stays valid while the list is open: only the innermost container grows, so the
    // parent's storage, which holds this list, does not move.
    open_.push_back(&put(name, Json::array()));
    return count;
}
void FieldWriter::endList() { open_.pop_back(); }
void FieldWriter::beginGroup(const char* name) { open_.push_back(&put(name, Json::object())); }
void FieldWriter::endGroup() { open_.pop_back(); }

}  // namespace lanesplit
