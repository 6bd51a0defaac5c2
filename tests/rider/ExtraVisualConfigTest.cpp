/*
 * Checks how the car paint component colours material slots, and how the shadow distance and
 * static batching components pass their settings to engine services. The paint tests hinge on two
 * kinds of material: a shared one, whose change shows on every renderer using it, and a renderer's
 * own copy, whose change stays with that renderer. PaintStage therefore puts a second car on the
 * same materials as a witness. The calls act at once, so no test here runs a frame.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/log/Precondition.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/StaticBatching.h"
#include "platform/time/Random.h"
#include "rider/AutoBatch.h"
#include "rider/ExtraVisualConfig.h"
#include "rider/ShadowDistance.h"

namespace lanesplit {
namespace {

constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kOrange{255, 128, 0, 255};

// Two cars sharing their materials: body slots 0 (trim) and 1 (paint), one wheel material.
struct PaintStage {
    Engine engine;
    Material trim{"trim", Color::gray()};
    Material paintMat{"paint", Color::white()};
    Material rim{"rim", Color::black()};
    MeshRenderer& body = renderer("body", {&trim, &paintMat});
    MeshRenderer& wheels1 = renderer("wheels front", {&rim});
    MeshRenderer& wheels2 = renderer("wheels rear", {&rim});
    MeshRenderer& otherBody = renderer("other car", {&trim, &paintMat});
    ExtraVisualConfig& paint =
        engine.scene().createObject("car").addComponent<ExtraVisualConfig>([this](ExtraVisualConfig& p) {
            p.Body = &body;
            p.wheels1 = &wheels1;
            p.wheels2 = &wheels2;
            // Slot 1 is the main paint slot; the other three orders all point at slot 0, so
            // painting any of them shows on the trim.
            p.BodyOrder = 1;
            p.BodyOrder2 = 0;
            p.BodyOrder3 = 0;
            p.BodyOrder4 = 0;
            p.CurrentColor = kOrange;
            // With one colour in the palette SetRandomColor can pick only blue, which differs from
            // CurrentColor, so a test can tell which source was used.
            p.ArrayColor = {kBlue};
        });

    MeshRenderer& renderer(const char* name, const std::vector<Material*>& materials) {
        MeshRenderer& r = engine.scene().createObject(name).addComponent<MeshRenderer>();
        r.setSharedMaterials(materials);
        return r;
    }
};

bool same(Color a, Color b) { return a == b; }

TEST(ExtraVisualConfig, EachOperationPaintsItsSlotsThroughItsKindOfMaterial) {
    enum Op { Random, Set, Temp, Final };
    struct Case {
        Op op;
        bool second, third;
        bool bodyPainted, trimPainted, wheelsPainted;
        bool othersChange;  // the other car's body (shared materials) changes too
        Color32 colour;
        const char* what;
    };
    // hasSecond governs the trim and hasThird the wheels, as the Final row shows: with second off
    // and third on, the trim keeps its colour and the wheels turn orange. Random leaves the wheels
    // alone even with third on.
    const Case cases[] = {
        {Set, false, false, true, false, false, true, kOrange, "main slot only, shared"},
        {Set, true, true, true, true, true, true, kOrange, "every slot, shared"},
        {Random, true, true, true, true, false, false, kBlue, "own copies, never the wheels"},
        {Temp, true, true, true, true, true, false, kBlue, "body own copy, wheels shared"},
        {Final, false, true, true, false, true, false, kOrange, "body own copy, wheels shared"},
    };
    for (const Case& c : cases) {
        // A new stage for each case, because Set changes the shared materials and its colour would
        // carry over into the next case.
        PaintStage s;
        s.paint.hasSecond = c.second;
        s.paint.hasThird = c.third;
        switch (c.op) {
            case Random:
                s.paint.SetRandomColor();
                break;
            case Set:
                s.paint.SetColor();
                break;
            case Temp:
                s.paint.SetTempColor(kBlue);
                break;
            case Final:
                s.paint.SetFinalColor();
                break;
        }
        const Color want = c.colour;
        // sharedMaterial() returns the material in place, so once a copy has been made it gives
        // the renderer's own one.
        EXPECT_EQ(same(s.body.sharedMaterial(1)->color, want), c.bodyPainted) << c.what;
        EXPECT_EQ(same(s.body.sharedMaterial(0)->color, want), c.trimPainted) << c.what;
        EXPECT_EQ(same(s.wheels1.sharedMaterial(0)->color, want), c.wheelsPainted) << c.what;
        EXPECT_EQ(same(s.wheels2.sharedMaterial(0)->color, want), c.wheelsPainted) << c.what;
        EXPECT_EQ(same(s.otherBody.sharedMaterial(1)->color, want), c.othersChange) << c.what;
        EXPECT_EQ(s.body.hasOwnMaterials(), c.op != Set) << c.what;
    }
}

TEST(ExtraVisualConfig, APreviewRecordsItsColourAndKeepsTheAppliedOne) {
    PaintStage s;
    s.paint.SetTempColor(kBlue);
    EXPECT_EQ(s.paint.FinalColor, kBlue);
    EXPECT_EQ(s.paint.CurrentColor, kOrange);
    EXPECT_TRUE(same(s.body.sharedMaterial(1)->color, Color(0.0f, 0.0f, 1.0f, 1.0f)));  // bytes / 255
}

TEST(ExtraVisualConfig, SetRandomColorPicksFromThePaletteWithTheEnginesGenerator) {
    PaintStage s;
    s.paint.ArrayColor = {kBlue, kOrange, Color32{10, 20, 30, 255}};
    // Seeded like the engine's generator, the mirror predicts each pick as long as SetRandomColor
    // draws exactly once a call. The upper bound 3 is exclusive, giving indices 0 to 2 for the
    // three colours.
    Random mirror(7);
    s.engine.random().setSeed(7);
    for (int i = 0; i < 8; ++i) {
        s.paint.SetRandomColor();
        const Color want = s.paint.ArrayColor[std::size_t(mirror.range(0, 3))];
        EXPECT_TRUE(same(s.body.sharedMaterial(1)->color, want)) << i;
    }
}

TEST(ExtraVisualConfig, DisableInteriorHidesItAndShowsTheBody) {
    PaintStage s;
    GameObject& interior = s.engine.scene().createObject("interior");
    s.paint.Interior = &interior;
    s.body.setEnabled(false);
    s.paint.DisableInterior();
    EXPECT_FALSE(interior.activeSelf());
    EXPECT_TRUE(s.body.enabled());
}

TEST(RenderSettingsComponents, ShadowDistanceAndAutoBatchApplyWhenCreated) {
    Engine engine;
    engine.scene().createObject("quality").addComponent<ShadowDistance>();
    EXPECT_FLOAT_EQ(engine.service<RenderSettings>().shadowDistance(), 2000.0f);  // the default
    // The callback's 80 must be in place before the component applies its distance, since no frame
    // runs before the check; the later component overrides the earlier one's 2000.
    engine.scene().createObject("near").addComponent<ShadowDistance>(
        [](ShadowDistance& d) { d.shadowDistance = 80.0f; });
    EXPECT_FLOAT_EQ(engine.service<RenderSettings>().shadowDistance(), 80.0f);

    Mesh mesh("kerb", 1);
    GameObject& street = engine.scene().createObject("street");
    for (int i = 0; i < 3; ++i) {
        GameObject& kerb = engine.scene().createObject("kerb", &street.transform());
        kerb.addComponent<MeshFilter>([&](MeshFilter& f) { f.sharedMesh = &mesh; });
        kerb.addComponent<MeshRenderer>();
    }
    // Has the same mesh but stands outside the street, so it must stay out of the batch.
    GameObject& elsewhere = engine.scene().createObject("lamp");
    elsewhere.addComponent<MeshFilter>([&](MeshFilter& f) { f.sharedMesh = &mesh; });
    MeshRenderer& lamp = elsewhere.addComponent<MeshRenderer>();
    // Added after the kerbs, since the request is expected at creation and counts the renderers
    // already under the street.
    street.addComponent<AutoBatch>();
    const auto& requests = engine.service<StaticBatching>().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rootName, "street");
    EXPECT_EQ(requests[0].renderers, 3);
    EXPECT_FALSE(lamp.isPartOfStaticBatch);
}

}  // namespace
}  // namespace lanesplit

namespace lanesplit {
namespace {

TEST(ExtraVisualConfig, AnEmptyPaletteStopsACheckedBuildAndPaintsNothingOtherwise) {
    PaintStage s;
    s.paint.ArrayColor.clear();
    // Both branches must compile, as this is not a template. With checks on, EXPECT_DEATH runs the
    // call in a child process and matches ArrayColor against its error output; otherwise the call
    // must return and leave the paint white.
    if constexpr (kChecksOn) {
        EXPECT_DEATH(s.paint.SetRandomColor(), "ArrayColor");
    } else {
        s.paint.SetRandomColor();
        EXPECT_EQ(s.body.sharedMaterial(1)->color, Color::white());
    }
}

}  // namespace
}  // namespace lanesplit
