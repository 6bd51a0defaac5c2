/*
 * Walks a JSON object in step with a component's visits: a visit asks slot() for its value, checks
 * the type, then assigns. frames_ is a stack with the root at the bottom and one entry per open
 * list or group; where_ and words_ hold the path to the current field for error messages and are
 * cut back to the frame's depth before the next field. Begin and end calls must therefore pair up,
 * and finish() comes last. The JSON is held by pointer and has to outlive the reader.
 */
#include "platform/scenefile/FieldReader.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "platform/scenefile/SceneFileError.h"

namespace lanesplit {

FieldReader::FieldReader(const Json& fields, std::vector<std::string> where, std::string owner, Resolve resolve)
    : where_(std::move(where)), owner_(std::move(owner)), resolve_(std::move(resolve)) {
    if (!fields.is_object()) fail("the fields are not a group {\"name\": value, ...}");
    Frame root;
    root.json = &fields;
    root.used.assign(fields.size(), false);
    root.whereDepth = where_.size();
    frames_.push_back(std::move(root));
}

// Joins the steps into one dotted name. List indices carry their own brackets and take no dot:
// "wheels", "[2]" and "radius" give "wheels[2].radius".
void FieldReader::fail(const std::string& what) const {
    std::string words = owner_;
    if (!words_.empty()) {
        std::string field;
        for (const std::string& word : words_) {
            if (!field.empty() && word.front() != '[') field += '.';
            field += word;
        }
        words += ", field \"" + field + "\"";
    }
    throw SceneFileError(where_, words + ": " + what);
}

const FieldReader::Json* FieldReader::slot(const char* name) {
    Frame& top = frames_.back();
    // Drops the steps of the field before this one, which a plain visit leaves in place so that
    // its own errors can still name it.
    where_.resize(top.whereDepth);
    words_.resize(top.wordsDepth);
    // Inside a list or group that the file leaves out, the fields count as left out too and keep
    // their values.
    if (!top.json) return nullptr;
    // List elements are matched by order alone and their name is ignored, so each call moves on by
    // one.
    if (top.json->is_array()) {
        const std::size_t index = top.next++;
        where_.push_back(std::to_string(index));
        words_.push_back("[" + std::to_string(index) + "]");
        if (index >= top.json->size()) {
            fail("the list has " + std::to_string(top.json->size()) + " entries; the field holds more");
        }
        return &(*top.json)[index];
    }
    where_.push_back(name);
    words_.push_back(name);
    // A key is identified by its position in iteration order. unknownKeys() walks the same order,
    // so used[index] means the same key in both places.
    std::size_t index = 0;
    for (auto it = top.json->begin(); it != top.json->end(); ++it, ++index) {
        if (it.key() != name) continue;
        top.used[index] = true;
        return &it.value();
    }
    return nullptr;
}

bool FieldReader::toFloat(const Json& value, float& out) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == "inf") out = std::numeric_limits<float>::infinity();
        else if (text == "-inf") out = -std::numeric_limits<float>::infinity();
        else if (text == "nan") out = std::numeric_limits<float>::quiet_NaN();
        else return false;
        return true;
    }
    if (!value.is_number()) return false;
    const double number = value.get<double>();
    // Tested before narrowing, since converting a double outside the range of float is undefined.
    // 1e39 is refused, while 0.1 is simply rounded to a float.
    if (!std::isfinite(number) || std::fabs(number) > double(FLT_MAX)) return false;
    out = static_cast<float>(number);
    return true;
}

std::string FieldReader::shown(const Json& value) {
    if (value.is_array()) return "a list of " + std::to_string(value.size());
    if (value.is_object()) return "a group of " + std::to_string(value.size());
    // Invalid UTF-8 is replaced instead of raising an exception, because this runs while another
    // error is being worded. Beyond 40 bytes, the first 32 and "..." are kept.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 32) + "...";
    return text;
}

// On failure the entries before the bad one are already written, which is why the visits read into
// a local array and assign only after success.
bool FieldReader::toFloats(const Json& value, float* out, std::size_t count) {
    if (!value.is_array() || value.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!toFloat(value[i], out[i])) return false;
    }
    return true;
}

void FieldReader::visit(const char* name, bool& value) {
    const Json* v = slot(name);
    if (!v) return;
    if (!v->is_boolean()) fail("takes true or false, not " + shown(*v));
    value = v->get<bool>();
}

void FieldReader::visit(const char* name, int& value) {
    const Json* v = slot(name);
    if (!v) return;
    // Unsigned is asked first because is_number_integer() is true for it as well, and reading
    // 18446744073709551615 as a signed 64-bit number would give -1. A number written as 3.0 is
    // neither kind and is refused.
    if (v->is_number_unsigned()) {
        const auto number = v->get<std::uint64_t>();
        if (number > std::uint64_t(INT_MAX))
            fail("takes a whole number from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) + ", not " +
                 shown(*v));
        value = static_cast<int>(number);
    } else if (v->is_number_integer()) {
        const auto number = v->get<std::int64_t>();
        if (number < INT_MIN || number > INT_MAX)
            fail("takes a whole number from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) + ", not " +
                 shown(*v));
        value = static_cast<int>(number);
    } else {
        fail("takes a whole number, not " + shown(*v));
    }
}

void FieldReader::visit(const char* name, float& value) {
    const Json* v = slot(name);
    if (v && !toFloat(*v, value)) fail("takes a number that fits a float, not " + shown(*v));
}

void FieldReader::visit(const char* name, double& value) {
    const Json* v = slot(name);
    if (!v) return;
    if (v->is_number()) {
        value = v->get<double>();
        if (std::isfinite(value)) return;
    } else if (v->is_string()) {
        float special = 0.0f;
        // Accepts the same three texts as a float does: "inf", "-inf" and "nan".
        if (toFloat(*v, special)) {
            value = special;
            return;
        }
    }
    fail("takes a number, not " + shown(*v));
}

void FieldReader::visit(const char* name, std::string& value) {
    const Json* v = slot(name);
    if (!v) return;
    if (!v->is_string()) fail("takes a text in quotes, not " + shown(*v));
    value = v->get<std::string>();
}

void FieldReader::visit(const char* name, Vector2& value) {
    const Json* v = slot(name);
    float xy[2];
    if (!v) return;
    if (!toFloats(*v, xy, 2)) fail("takes a vector [x, y], not " + shown(*v));
    value = {xy[0], xy[1]};
}

void FieldReader::visit(const char* name, Vector3& value) {
    const Json* v = slot(name);
    float xyz[3];
    if (!v) return;
    if (!toFloats(*v, xyz, 3)) fail("takes a vector [x, y, z], not " + shown(*v));
    value = {xyz[0], xyz[1], xyz[2]};
}

void FieldReader::visit(const char* name, Quaternion& value) {
    const Json* v = slot(name);
    float q[4];
    if (!v) return;
    if (!toFloats(*v, q, 4)) fail("takes a rotation [x, y, z, w], not " + shown(*v));
    value = {q[0], q[1], q[2], q[3]};
}

void FieldReader::visit(const char* name, Color& value) {
    const Json* v = slot(name);
    float c[4];
    if (!v) return;
    if (!toFloats(*v, c, 4)) fail("takes a colour [r, g, b, a], not " + shown(*v));
    value = {c[0], c[1], c[2], c[3]};
}

void FieldReader::visit(const char* name, AnimationCurve& value) {
    const Json* v = slot(name);
    if (!v) return;
    const char* shape = "takes a curve, a list of keys [time, value, inTangent, outTangent]";
    if (!v->is_array()) fail(std::string(shape) + ", not " + shown(*v));
    // Keys are gathered apart, so a bad key leaves the field's old curve untouched.
    std::vector<Keyframe> keys(v->size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        float k[4];
        if (!toFloats((*v)[i], k, 4)) {
            // Only the location gets the index as a step; the message names the key in its own
            // words.
            where_.push_back(std::to_string(i));
            fail(std::string(shape) + "; key " + std::to_string(i) + " is " + shown((*v)[i]));
        }
        keys[i] = {k[0], k[1], k[2], k[3]};
    }
    value = AnimationCurve(std::move(keys));
}

void FieldReader::visit(const char* name, RefBase& value) { visitReference(name, value, nullptr, false); }

void FieldReader::visitReference(const char* name, RefBase& value, TargetTest accepts, bool isRequired) {
    (void)isRequired;
    const Json* v = slot(name);
    if (!v) return;
    Object* target = nullptr;
    try {
        target = resolve_(*v, where_);
    } catch (const SceneFileError& error) {
        // Keeps the resolver's message but puts the owner and field before it, and reports the
        // field's position instead of the resolver's.
        fail(error.what());
    }
    // A null target skips the kind test, so a null reference is assigned to any field.
    if (target && accepts && !accepts(target)) {
        std::string named = v->contains("asset") ? "the asset " + shown((*v)["asset"]) : shown((*v)["object"]);
        if (v->contains("component")) named += " (" + shown((*v)["component"]) + ")";
        fail("refers to " + named + ", which is not the kind of thing the field holds");
    }
    value.assign(target);
}

std::size_t FieldReader::beginList(const char* name, std::size_t count) {
    const Json* v = slot(name);
    if (v && !v->is_array()) fail("takes a list [...], not " + shown(*v));
    Frame frame;
    frame.json = v;
    frame.whereDepth = where_.size();
    frame.wordsDepth = words_.size();
    frames_.push_back(std::move(frame));
    // Tells the caller how many elements to visit: as many as the file has, or its own count when
    // the file leaves the list out, so that the present elements stay.
    return v ? v->size() : count;
}

void FieldReader::endList() {
    Frame& top = frames_.back();
    // Catches a field that takes fewer elements than the file gives, such as three visits for a
    // list of four. The reverse case fails earlier, in slot().
    if (top.json && top.next != top.json->size()) {
        where_.resize(top.whereDepth);
        words_.resize(top.wordsDepth);
        fail("the list has " + std::to_string(top.json->size()) + " entries; the field holds " +
             std::to_string(top.next));
    }
    leave();
}

void FieldReader::beginGroup(const char* name) {
    const Json* v = slot(name);
    if (v && !v->is_object()) fail("takes a group {\"name\": value, ...}, not " + shown(*v));
    Frame frame;
    frame.json = v;
    if (v) frame.used.assign(v->size(), false);
    frame.whereDepth = where_.size();
    frame.wordsDepth = words_.size();
    frames_.push_back(std::move(frame));
}

void FieldReader::endGroup() {
    // Runs before leave() because it works on the group's frame, which leave() removes.
    unknownKeys(frames_.back());
    leave();
}

// Returns to the path of the enclosing frame. With paired begin and end calls the root frame is
// never popped, so there is always one to return to.
void FieldReader::leave() {
    frames_.pop_back();
    where_.resize(frames_.back().whereDepth);
    words_.resize(frames_.back().wordsDepth);
}

// Fails on the first key, in file order, that no field took. Lists and left-out groups have no
// keys to check.
void FieldReader::unknownKeys(const Frame& frame) {
    if (!frame.json || !frame.json->is_object()) return;
    std::size_t index = 0;
    for (auto it = frame.json->begin(); it != frame.json->end(); ++it, ++index) {
        if (frame.used[index]) continue;
        where_.resize(frame.whereDepth);
        words_.resize(frame.wordsDepth);
        where_.push_back(it.key());
        words_.push_back(it.key());
        fail("no such field");
    }
}

void FieldReader::finish() { unknownKeys(frames_.front()); }

}  // namespace lanesplit
