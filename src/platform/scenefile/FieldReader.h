#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

class Object;

// Sets the fields a component describes from a JSON object written by FieldWriter. A field the
// object leaves out keeps its value; a key that names no field, or a value its field does not
// take, is a SceneFileError naming the object, component and field.
class FieldReader final : public FieldVisitor {
public:
    using Json = nlohmann::ordered_json;
    // Finds a reference's target (null for JSON null), or throws a SceneFileError.
    using Resolve = std::function<Object*(const Json& value, const std::vector<std::string>& where)>;

    // `where` leads to `fields` in the document; `owner` names the component in words.
    FieldReader(const Json& fields, std::vector<std::string> where, std::string owner, Resolve resolve);
    // Refuses the keys no field took; call after the component has visited its fields.
    void finish();

    void visit(const char* name, bool& value) override;
    void visit(const char* name, int& value) override;
    void visit(const char* name, float& value) override;
    void visit(const char* name, double& value) override;
    void visit(const char* name, std::string& value) override;
    void visit(const char* name, Vector2& value) override;
    void visit(const char* name, Vector3& value) override;
    void visit(const char* name, Quaternion& value) override;
    void visit(const char* name, Color& value) override;
    void visit(const char* name, AnimationCurve& value) override;
    void visit(const char* name, RefBase& value) override;
    void visitReference(const char* name, RefBase& value, TargetTest accepts, bool isRequired) override;
    std::size_t beginList(const char* name, std::size_t count) override;
    void endList() override;
    void beginGroup(const char* name) override;
    void endGroup() override;

    // Number conversions shared with the scene reader; false when the value does not fit.
    static bool toFloat(const Json& value, float& out);
    static bool toFloats(const Json& value, float* out, std::size_t count);
    // A value as a message shows it: a short scalar as written, a list or group by its kind.
    static std::string shown(const Json& value);

private:
    struct Frame {
        const Json* json = nullptr;  // null: the file leaves this group or list out
        std::size_t next = 0;        // a list's next element
        std::vector<bool> used;      // a group's keys taken by fields
        std::size_t whereDepth = 0;
        std::size_t wordsDepth = 0;
    };
    // The value for the field, or null when the file leaves it out; sets `where_` and `words_` to it.
    const Json* slot(const char* name);
    void leave();
    [[noreturn]] void fail(const std::string& what) const;
    void unknownKeys(const Frame& frame);

    std::vector<Frame> frames_;
    std::vector<std::string> where_;
    std::vector<std::string> words_;
    std::string owner_;
    Resolve resolve_;
};

}  // namespace lanesplit
