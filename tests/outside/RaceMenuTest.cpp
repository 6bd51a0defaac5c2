#include <gtest/gtest.h>

#include "outside/RaceMenu.h"
#include "platform/engine/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "rider/ExtraVisualConfig.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Garage.h"

namespace lanesplit {
namespace {

// The garage's race menu paints its show bike: a choice previews on the body's own material copy
// (the shared paint left alone); applying paints through the shared materials and becomes the
// bike's colour.
TEST(RaceMenu, PreviewsAChoiceOnTheBodysOwnCopyAndAppliesItToTheSharedPaint) {
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow(Garage::kName));
    RaceMenu* menu = engine.scene().findObjectOfType<RaceMenu>();
    ASSERT_NE(menu, nullptr);
    ExtraVisualConfig& bike = *menu->vehicle;
    MeshRenderer& body = *bike.Body;
    Material* shared = body.sharedMaterial(0);
    const Color32 factory = bike.CurrentColor;
    ASSERT_GE(menu->palette.size(), 2u);

    menu->SelectColor(1);
    EXPECT_EQ(menu->savedColor, factory);
    EXPECT_EQ(bike.FinalColor, menu->palette[1]);
    EXPECT_EQ(bike.CurrentColor, factory);      // only a preview
    EXPECT_NE(body.sharedMaterial(0), shared);  // the body now draws its own copy
    EXPECT_EQ(body.sharedMaterial(0)->color, Color(menu->palette[1]));
    EXPECT_EQ(shared->color, Color(factory));  // the shared paint is untouched

    menu->SelectColor(99);  // not on offer: nothing changes
    EXPECT_EQ(menu->chosenColor, 1);
    menu->ApplyColor();
    EXPECT_EQ(bike.CurrentColor, menu->palette[1]);
    engine.runFrame(0.02f);
    EXPECT_EQ(body.sharedMaterial(0)->color, Color(menu->palette[1]));
    // The wheels are not painted on this bike.
    EXPECT_EQ(bike.wheels1->sharedMaterial(0)->color, Color(0.05f, 0.05f, 0.05f, 1.0f));
}

}  // namespace
}  // namespace lanesplit
