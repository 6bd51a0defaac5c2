/*
 * Prints component fields as text and sets single fields from text, both by running a visitor over
 * visitFields(). PathVisitor builds the path of the field being visited; Dumper prints it with the
 * value, and Setter compares it with the requested name. Because both share that path rule,
 * dumpFields() spells names the way setField() expects them. A Setter still walks the whole
 * component after a match, and its result stays UnknownField if no path matched.
 */
#include "platform/scene/FieldText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/scene/Component.h"

namespace lanesplit {

namespace {

std::string formatFloat(double value) {
    char buffer[64];
    // Nine significant digits tell any two floats apart, so 0.1f prints as 0.100000001; a double
    // may lose digits here.
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

// Tracks the dotted path of the field being visited.
class PathVisitor : public FieldVisitor {
protected:
    // Joins a named field to the enclosing scope with a dot, and gives a nameless one the next
    // index of the innermost list. In a list "wheels" the second nameless element is "wheels[1]",
    // and "radius" in a group opened for it is "wheels[1].radius". A nameless call advances the
    // index, so call this exactly once per visited field.
    std::string path(const char* name) const {
        std::string full = scopes_.empty() ? std::string() : scopes_.back();
        if (name && *name) {
            if (!full.empty()) full += '.';
            full += name;
        } else if (!listIndex_.empty()) {
            full += "[" + std::to_string(listIndex_.back()++) + "]";
        }
        return full;
    }
    std::size_t beginList(const char* name, std::size_t count) override {
        scopes_.push_back(path(name));
        // Pushed after path() has run, so a nameless list inside another takes its index from the
        // outer one, as in "grid[0][1]".
        listIndex_.push_back(0);
        return count;
    }
    void endList() override {
        scopes_.pop_back();
        listIndex_.pop_back();
    }
    void beginGroup(const char* name) override { scopes_.push_back(path(name)); }
    void endGroup() override { scopes_.pop_back(); }

private:
    std::vector<std::string> scopes_;
    // Next element index for each open list; mutable because the const path() advances it.
    mutable std::vector<std::size_t> listIndex_;
};

class Dumper final : public PathVisitor {
public:
    std::ostringstream out;
    void visit(const char* n, bool& v) override { line(n, v ? "true" : "false"); }
    void visit(const char* n, int& v) override { line(n, std::to_string(v)); }
    void visit(const char* n, float& v) override { line(n, formatFloat(v)); }
    void visit(const char* n, double& v) override { line(n, formatFloat(v)); }
    void visit(const char* n, std::string& v) override { line(n, "\"" + v + "\""); }
    void visit(const char* n, Vector2& v) override { line(n, "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ")"); }
    void visit(const char* n, Vector3& v) override {
        line(n, "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ")");
    }
    void visit(const char* n, Quaternion& v) override {
        line(n, "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ", " + formatFloat(v.w) +
                    ")");
    }
    void visit(const char* n, Color& v) override {
        line(n, "RGBA(" + formatFloat(v.r) + ", " + formatFloat(v.g) + ", " + formatFloat(v.b) + ", " +
                    formatFloat(v.a) + ")");
    }
    void visit(const char* n, AnimationCurve& v) override {
        std::string keys;
        for (const Keyframe& k : v.keys()) {
            // Keys are separated by one space and show time and value only, as in "curve[(0, 1)
            // (2, 3)]".
            if (!keys.empty()) keys += " ";
            keys += "(" + formatFloat(k.time) + ", " + formatFloat(k.value) + ")";
        }
        line(n, "curve[" + keys + "]");
    }
    void visit(const char* n, RefBase& v) override {
        Object* target = v.object();
        // Null has to be ruled out first, since the last branch reads the target's id.
        if (!target) {
            line(n, "none");
        } else if (auto* object = dynamic_cast<GameObject*>(target)) {
            line(n, "object \"" + object->name() + "\"");
        } else if (auto* component = dynamic_cast<Component*>(target)) {
            line(n, component->typeName() + " on \"" + component->gameObject().name() + "\"");
        } else {
            line(n, "object #" + std::to_string(target->instanceId()));
        }
    }

private:
    void line(const char* name, const std::string& value) { out << path(name) << ": " << value << "\n"; }
};

// Accepts exactly "true" or "false"; "True" or "1" is refused and leaves out untouched.
bool parseBool(std::string_view text, bool& out) {
    if (text == "true") out = true;
    else if (text == "false") out = false;
    else return false;
    return true;
}

template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    // The C parsers need a terminated string, which a string_view does not promise.
    std::string copy(text);
    char* end = nullptr;
    if constexpr (std::is_same_v<T, int>) {
        long value = std::strtol(copy.c_str(), &end, 10);
        // Parsing must reach the terminator, so "12x" and "1.5" are refused rather than cut to 12
        // and 1. Where long has 64 bits, 3000000000 parses but fails the range check.
        if (*end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
        out = int(value);
    } else {
        double value = std::strtod(copy.c_str(), &end);
        // Refuses "nan", "inf" and numbers such as 1e999 that overflow a double.
        if (*end != '\0' || !std::isfinite(value)) return false;
        out = T(value);
    }
    return true;
}

class Setter final : public PathVisitor {
public:
    Setter(std::string_view name, std::string_view text) : name_(name), text_(text) {}
    SetFieldResult result = SetFieldResult::UnknownField;
    std::string kind;

    void visit(const char* n, bool& v) override {
        apply(n, "bool", [&] { return parseBool(text_, v); });
    }
    void visit(const char* n, int& v) override {
        apply(n, "int", [&] { return parseNumber(text_, v); });
    }
    void visit(const char* n, float& v) override {
        apply(n, "float", [&] { return parseNumber(text_, v); });
    }
    void visit(const char* n, double& v) override {
        apply(n, "double", [&] { return parseNumber(text_, v); });
    }
    void visit(const char* n, std::string& v) override {
        apply(n, "text", [&] {
            // Takes the text as given, without quotes: a field dumped as "abc" in quotes is set
            // with the bare abc.
            v = std::string(text_);
            return true;
        });
    }
    void visit(const char* n, Vector2&) override { unsupported(n, "vector2"); }
    void visit(const char* n, Vector3&) override { unsupported(n, "vector3"); }
    void visit(const char* n, Quaternion&) override { unsupported(n, "rotation"); }
    void visit(const char* n, Color&) override { unsupported(n, "colour"); }
    void visit(const char* n, AnimationCurve&) override { unsupported(n, "curve"); }
    void visit(const char* n, RefBase&) override { unsupported(n, "reference"); }

    // Set by fieldKind() to learn a field's kind without parsing text or changing the field.
    bool probeOnly = false;

private:
    template <class Parse>
    void apply(const char* n, const char* fieldKindName, Parse&& parse) {
        // UnknownField also means "no match so far", so the first field with the path settles the
        // result and later ones with the same path are left alone.
        if (path(n) != name_ || result != SetFieldResult::UnknownField) return;
        kind = fieldKindName;
        if (probeOnly) {
            result = SetFieldResult::Ok;
            return;
        }
        // The bool and number parsers write only on success, so BadValue leaves the field with its
        // old value.
        result = parse() ? SetFieldResult::Ok : SetFieldResult::BadValue;
    }
    void unsupported(const char* n, const char* fieldKindName) {
        if (path(n) != name_ || result != SetFieldResult::UnknownField) return;
        kind = fieldKindName;
        // A probe only asks for the kind, so it succeeds even for types that cannot be set from
        // text.
        result = probeOnly ? SetFieldResult::Ok : SetFieldResult::UnsupportedType;
    }

    // Both are views, so the caller's strings must stay alive until the walk ends.
    std::string_view name_;
    std::string_view text_;
};

}  // namespace

std::string dumpFields(Component& component) {
    Dumper dumper;
    component.visitFields(dumper);
    return dumper.out.str();
}

SetFieldResult setField(Component& component, std::string_view name, std::string_view text) {
    Setter setter(name, text);
    component.visitFields(setter);
    return setter.result;
}

// Gives the kind name that Setter notes for the matching path, or an empty string when no field
// matches.
std::string fieldKind(Component& component, std::string_view name) {
    Setter probe(name, "");
    probe.probeOnly = true;
    component.visitFields(probe);
    return probe.kind;
}

}  // namespace lanesplit
