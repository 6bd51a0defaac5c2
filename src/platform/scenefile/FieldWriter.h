#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/scene/FieldVisitor.h"

namespace lanesplit {

class Object;

// Writes the fields a component describes into a JSON object, by name and in order: numbers,
// flags and texts as themselves, vectors, rotations and colours as lists of numbers, curves as
// lists of [time, value, inTangent, outTangent], lists as lists and groups as objects. Floats are
// written in the shortest form that reads back to the same bits.
class FieldWriter final : public FieldVisitor {
public:
    using Json = nlohmann::ordered_json;
    // Describes a reference's target (null for none).
    using Describe = std::function<Json(const Object* target)>;

    FieldWriter(Json& into, Describe describe);

    // The JSON number that reads back as exactly this float.
    static Json number(float value);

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
    std::size_t beginList(const char* name, std::size_t count) override;
    void endList() override;
    void beginGroup(const char* name) override;
    void endGroup() override;

private:
    Json& put(const char* name, Json value);

    std::vector<Json*> open_;
    Describe describe_;
};

}  // namespace lanesplit
