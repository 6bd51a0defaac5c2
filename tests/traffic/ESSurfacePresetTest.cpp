/*
 * Checks that surface presets are named by index, start with their defaults and survive copying,
 * and that an index outside the list leaves it alone.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "traffic/ESSurfacePreset.h"

namespace lanesplit {
namespace {

TEST(ESSurfacePreset, SetDefualtsNamesThePresetByItsIndex) {
    Engine engine;
    ESSurfacePreset& preset = engine.scene().createObject("surfaces").addComponent<ESSurfacePreset>();
    preset.addsurface.resize(3);
    // Every entry gets the same other name first, so that a rename of the wrong one would show.
    for (AddSurface& surface : preset.addsurface) surface.SurfaceName = "asphalt";
    preset.SetDefualts(2);
    EXPECT_EQ(preset.addsurface[2].SurfaceName, "NewSurfacePreset2");
    EXPECT_EQ(preset.addsurface[0].SurfaceName, "asphalt");
    EXPECT_EQ(preset.addsurface[1].SurfaceName, "asphalt");
    // Indices outside the list change nothing instead of writing past it.
    for (int outside : {-1, 3, 1000}) preset.SetDefualts(outside);
    // Index 3 equals the size of the list, the first position past its end, so this name would
    // betray an entry added or written there.
    for (const AddSurface& surface : preset.addsurface) EXPECT_NE(surface.SurfaceName, "NewSurfacePreset3");
    EXPECT_EQ(preset.addsurface.size(), 3u);
}

TEST(ESSurfacePreset, DefaultsAndCopiesKeepEveryPreset) {
    Engine engine;
    GameObject& holder = engine.scene().createObject("surfaces");
    ESSurfacePreset& preset = holder.addComponent<ESSurfacePreset>([](ESSurfacePreset& p) {
        p.addsurface.resize(2);
        p.addsurface[1].TagName = "Grass";
        p.addsurface[1].forwardslip.extremumvalue = 0.6f;
        p.addsurface[1].sideslip.Stiffness = 0.8f;
        p.m_surafaceFoldout = {1, 0};
    });
    EXPECT_EQ(preset.surfaceindex, 1);
    // The callback leaves entry 0 alone, so it still shows the defaults.
    EXPECT_EQ(preset.addsurface[0].SurfaceName, "NewSurfacePreset");
    EXPECT_TRUE(preset.addsurface[0].IsTerrain);
    const ESSurfacePreset& copy = *engine.scene().instantiate(holder).getComponent<ESSurfacePreset>();
    // An assertion rather than an expectation, as entry 1 is read next and a shorter copy would be
    // read past its end.
    ASSERT_EQ(copy.addsurface.size(), 2u);
    EXPECT_EQ(copy.addsurface[1].TagName, "Grass");
    EXPECT_FLOAT_EQ(copy.addsurface[1].forwardslip.extremumvalue, 0.6f);
    EXPECT_FLOAT_EQ(copy.addsurface[1].sideslip.Stiffness, 0.8f);
    EXPECT_EQ(copy.m_surafaceFoldout, (std::vector<char>{1, 0}));
}

}  // namespace
}  // namespace lanesplit
