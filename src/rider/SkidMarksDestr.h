#pragma once

#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// Fades a skid-mark decal and ends it after its lifetime. The decal fades through its own copy of
// the material of the first mesh renderer on its object or below, so fading one mark leaves the
// others alone; the alpha falls by alphaFade every rendered frame and is not clamped (only the
// colour reads it, and the drawn decal clamps it).
//
// A plain copy is destroyed when its lifetime is over. A mark kept for reuse (the skid-mark layer
// keeps its copies) is deactivated instead, and each reactivation starts a new life from the colour
// it first had.
class SkidMarksDestr : public ComponentOf<SkidMarksDestr> {
public:
    int destoryThisTime = 3;       // seconds (scaled) the decal lives
    float alphaFade = 0.001f;      // alpha taken from the decal's colour every frame
    Color color = Color::black();  // not read by the component
    Ref<Material> skidMat;         // the decal's own material copy, taken before the first frame

    // Makes the end of each life deactivate the object instead of destroying it.
    void keepForReuse() { reusable_ = true; }
    bool keptForReuse() const { return reusable_; }

    void onEnable() override;
    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    void beginLife();

    Color firstColor_;
    double endsAt_ = 0.0;  // scaled clock at which a reusable mark's life is over
    bool reusable_ = false;
};

}  // namespace lanesplit
