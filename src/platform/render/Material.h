#pragma once

#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// Surface data a renderer draws with. Shared by every renderer that lists it, until a renderer
// takes its own copies (MeshRenderer::materials).
class Material : public Object {
public:
    Material() = default;
    explicit Material(std::string materialName, Color materialColor = Color::white())
        : name(std::move(materialName)), color(materialColor) {}

    std::string name;
    Color color = Color::white();
    std::string shader = "Standard";

    // A new material with the same values; its name gets " (Instance)" as a renderer copy does.
    std::unique_ptr<Material> copy() const;

    // The renderer whose own copy this is, or null for a shared material.
    const Object* instanceOwner() const { return instanceOwner_.object(); }
    void setInstanceOwner(const Object* renderer) { instanceOwner_.assign(renderer); }

private:
    RefBase instanceOwner_;
};

}  // namespace lanesplit
