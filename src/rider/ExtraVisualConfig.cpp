/*
 * Sends every recolouring through paintAll, which takes separate access choices for body and
 * wheels, and on to paint, which writes a single slot. The public setters differ in the colour,
 * those two choices and whether wheels are included. Body must be set for each of them, and both
 * wheel renderers too when hasThird brings the wheels in.
 */
#include "rider/ExtraVisualConfig.h"

#include "platform/log/Precondition.h"
#include "platform/render/Material.h"
#include "platform/scene/Color32Field.h"
#include "platform/time/Random.h"

namespace lanesplit {

void ExtraVisualConfig::paint(MeshRenderer& renderer, int slot, Access access, Color color) {
    Material* material = access == Access::OwnCopy ? renderer.material(slot) : renderer.sharedMaterial(slot);
    // A slot that yields no material is skipped.
    if (material) material->color = color;
}

void ExtraVisualConfig::paintAll(Color color, Access body, Access wheels, bool paintWheels) {
    if (hasSecond) paint(*Body, BodyOrder2, body, color);
    if (hasThird && paintWheels) {
        paint(*wheels1, BodyOrder3, wheels, color);
        paint(*wheels2, BodyOrder4, wheels, color);
    }
    paint(*Body, BodyOrder, body, color);
}

void ExtraVisualConfig::SetRandomColor() {
    // An empty palette is a broken scene; drawing from it would read past its end.
    LANESPLIT_PRECONDITION(!ArrayColor.empty(), gameObject().name() + ".ExtraVisualConfig.ArrayColor",
                           "holds no colour");
    // Keeps an empty palette from reaching the index below should the check above let execution go
    // on.
    if (ArrayColor.empty()) return;
    const int index = random().range(0, static_cast<int>(ArrayColor.size()));
    // With paintWheels false the wheel access has no effect. CurrentColor and FinalColor stay as
    // they were.
    paintAll(ArrayColor[std::size_t(index)], Access::OwnCopy, Access::OwnCopy, false);
}

void ExtraVisualConfig::SetColor() { paintAll(CurrentColor, Access::Shared, Access::Shared, true); }

void ExtraVisualConfig::SetTempColor(Color32 myColor) {
    paintAll(myColor, Access::OwnCopy, Access::Shared, true);
    FinalColor = myColor;
}

// Uses the same access as SetTempColor, so it paints over the slots a preview coloured.
void ExtraVisualConfig::SetFinalColor() { paintAll(CurrentColor, Access::OwnCopy, Access::Shared, true); }

void ExtraVisualConfig::DisableInterior() {
    Interior->setActive(false);
    Body->setEnabled(true);
}

void ExtraVisualConfig::visitFields(FieldVisitor& v) {
    v.field("hasSecond", hasSecond);
    v.field("hasThird", hasThird);
    v.field("Body", Body);
    v.field("wheels1", wheels1);
    v.field("wheels2", wheels2);
    v.field("Interior", Interior);
    visitColor32(v, "CurrentColor", CurrentColor);
    visitColor32(v, "FinalColor", FinalColor);
    const std::size_t count = v.beginList("ArrayColor", ArrayColor.size());
    // The visitor may answer with another length than it was given; resizing first gives every
    // entry a place before the loop visits it.
    if (count != ArrayColor.size()) ArrayColor.resize(count);
    for (Color32& colour : ArrayColor) visitColor32(v, "", colour);
    v.endList();
    v.field("BodyOrder", BodyOrder);
    v.field("BodyOrder2", BodyOrder2);
    v.field("BodyOrder3", BodyOrder3);
    v.field("BodyOrder4", BodyOrder4);
}

}  // namespace lanesplit
