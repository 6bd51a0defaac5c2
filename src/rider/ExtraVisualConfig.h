#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// Paints a vehicle model: writes a colour into chosen material slots of the body renderer and,
// with hasThird, of two wheel renderers. Each operation paints the second body slot (with
// hasSecond), the wheel slots (with hasThird) and the main body slot, in that order, either through
// the renderer's own material copies (this renderer only) or through its shared materials (every
// renderer using them). The palette must not be empty and the slot indices must be valid.
class ExtraVisualConfig : public ComponentOf<ExtraVisualConfig> {
public:
    bool hasSecond = false;           // the body has a second paint slot (BodyOrder2)
    bool hasThird = false;            // the wheels are painted too
    Ref<MeshRenderer> Body;           // the body
    Ref<MeshRenderer> wheels1;        // first wheel renderer
    Ref<MeshRenderer> wheels2;        // second wheel renderer
    Ref<GameObject> Interior;         // interior model, switched off by DisableInterior
    Color32 CurrentColor;             // the applied paint colour
    Color32 FinalColor;               // the colour last previewed with SetTempColor
    std::vector<Color32> ArrayColor;  // palette for SetRandomColor
    int BodyOrder = 0;                // main paint slot in the materials of Body
    int BodyOrder2 = 0;               // second paint slot in the materials of Body
    int BodyOrder3 = 0;               // paint slot in the materials of wheels1
    int BodyOrder4 = 0;               // paint slot in the materials of wheels2

    // A random palette entry on the body's own copies; the wheels stay as they are.
    void SetRandomColor();
    // CurrentColor on the shared materials of body and wheels.
    void SetColor();
    // A preview: the body's own copies, the wheels' shared materials; FinalColor records it.
    void SetTempColor(Color32 myColor);
    // CurrentColor on the body's own copies and the wheels' shared materials.
    void SetFinalColor();
    // Switches the interior off and the body renderer on.
    void DisableInterior();

    void visitFields(FieldVisitor& v) override;

private:
    enum class Access { OwnCopy, Shared };
    static void paint(MeshRenderer& renderer, int slot, Access access, Color color);
    void paintAll(Color color, Access body, Access wheels, bool paintWheels);
};

}  // namespace lanesplit
