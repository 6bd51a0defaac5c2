/*
 * Checks how renderers share materials and when they switch to copies of their own, then how
 * static batching marks renderers and how a render setting persists. Reading through
 * sharedMaterial or sharedMaterials leaves the sharing intact, while material or materials first
 * replaces the renderer's whole list with copies. The order of calls therefore matters in these
 * tests: what sharedMaterials returns depends on whether copies were asked for earlier. Assigning
 * a list ends that state until the next request for copies.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/StaticBatching.h"
#include "platform/resources/AssetStore.h"

namespace lanesplit {
namespace {

// Two cars whose bodies use the same paint and wheel materials.
class Paint : public ::testing::Test {
protected:
    // Members are initialised in declaration order: the store needs the engine, and body() uses
    // rubber and paint, so both cars must stay below the materials.
    Engine engine;
    AssetStore& assets = engine.service<AssetStore>();
    Material& paint = assets.create<Material>("paint", Color::white());
    Material& rubber = assets.create<Material>("rubber", Color::black());
    MeshRenderer& carA = body("carA");
    MeshRenderer& carB = body("carB");

    MeshRenderer& body(const char* name) {
        GameObject& car = engine.scene().createObject(name);
        MeshRenderer& r = car.addComponent<MeshRenderer>();
        // Slot 0 is rubber and slot 1 is paint; the tests below rely on these indices.
        r.setSharedMaterials({&rubber, &paint});
        return r;
    }
};

TEST_F(Paint, ChangingASharedMaterialChangesEveryRendererUsingIt) {
    carA.sharedMaterials()[1]->color = Color::red();
    EXPECT_EQ(carB.sharedMaterials()[1]->color, Color::red());
    EXPECT_EQ(paint.color, Color::red());
}

TEST_F(Paint, OwnCopiesAreMadeOnceAndKeepChangesLocal) {
    // This call switches carA to its copies, so from here on its shared list no longer holds
    // &paint.
    std::vector<Material*> own = carA.materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[1], &paint);
    EXPECT_EQ(own[1]->name, "paint (Instance)");
    EXPECT_EQ(carA.materials(), own);        // copied once, not on every call
    EXPECT_EQ(carA.sharedMaterials(), own);  // the renderer now draws with its copies
    EXPECT_EQ(carA.material(), own[0]);

    own[1]->color = Color::blue();
    EXPECT_EQ(paint.color, Color::white());                       // neither the shared material...
    EXPECT_EQ(carB.sharedMaterials()[1]->color, Color::white());  // ...nor the other car changes

    paint.color = Color::green();  // a later change to the shared material no longer reaches carA
    EXPECT_EQ(carA.materials()[1]->color, Color::blue());
    EXPECT_EQ(carB.sharedMaterials()[1]->color, Color::green());
}

TEST_F(Paint, ACopiedObjectGetsCopiesOfItsOwn) {
    carA.materials()[1]->color = Color::blue();
    // carA already owns copies here, which is why the clone must get its own; a renderer that
    // merely shares is the other case, tested last.
    GameObject& clone = engine.scene().instantiate(carA.gameObject());
    MeshRenderer* cloned = clone.getComponent<MeshRenderer>();
    ASSERT_NE(cloned, nullptr);
    Material* clonedPaint = cloned->sharedMaterials()[1];
    ASSERT_NE(clonedPaint, nullptr);
    EXPECT_NE(clonedPaint, carA.materials()[1]);
    EXPECT_EQ(clonedPaint->color, Color::blue());  // the look is copied...
    clonedPaint->color = Color::yellow();
    EXPECT_EQ(carA.materials()[1]->color, Color::blue());  // ...but changes stay apart
    engine.scene().destroy(carA.gameObject());
    // The frame gives the scene the chance to finish the destruction before the clone's material
    // is checked.
    engine.runFrame(0.02f);
    EXPECT_EQ(cloned->sharedMaterials()[1], clonedPaint);  // and outlive the original
    // A copy of a renderer that only shares materials keeps sharing them.
    GameObject& cloneB = engine.scene().instantiate(carB.gameObject());
    EXPECT_EQ(cloneB.getComponent<MeshRenderer>()->sharedMaterials()[1], &paint);
}

TEST_F(Paint, SlotsReadOneMaterialWithoutAList) {
    EXPECT_EQ(carA.materialCount(), 2);
    struct Row {
        int slot;
        Material* shared;
    };
    // The valid slots are 0 and 1; an index one past the end or below zero gives null instead of
    // failing.
    const Row rows[] = {{0, &rubber}, {1, &paint}, {2, nullptr}, {-1, nullptr}};
    for (const Row& row : rows) EXPECT_EQ(carA.sharedMaterial(row.slot), row.shared) << row.slot;
    // Must come after the loop above, since it changes what sharedMaterial returns for carA.
    Material* own = carA.material(1);  // takes copies of every slot
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &paint);
    EXPECT_EQ(carA.sharedMaterial(1), own);
    EXPECT_EQ(carA.material(0), carA.materials()[0]);
    // The null for a slot out of range also holds once the renderer has copies.
    EXPECT_EQ(carA.material(2), nullptr);
    EXPECT_EQ(carB.sharedMaterial(1), &paint);  // the other car still shares
}

TEST_F(Paint, AssigningMaterialsEndsTheCopies) {
    Material* own = carA.material();
    // Slot 0 receives the renderer's own copy and slot 1 the original paint, so the renderer has
    // to keep the copy alive while replacing the list that held it.
    carA.setSharedMaterials({own, &paint});  // a copy handed back stays alive
    EXPECT_EQ(carA.sharedMaterials()[0], own);
    EXPECT_EQ(own->color, Color::black());
    // The flag is false even though slot 0 still holds a former copy: an assigned list counts as
    // shared, whatever is in it.
    EXPECT_FALSE(carA.hasOwnMaterials());
    EXPECT_NE(carA.materials()[1], &paint);  // the next call copies again
}

TEST_F(Paint, SceneAssetsAreReleasedWhenAnotherSceneLoads) {
    Material& kept = assets.createPersistent<Material>("kept");
    engine.scenes().add("next", 1, [](Engine&) {});
    ASSERT_TRUE(engine.loadSceneNow("next"));
    // Paint and rubber from the fixture were the scene's assets, so the count falls from 2 to 0.
    // The fixture's references to them must not be used after this point.
    EXPECT_EQ(assets.sceneAssetCount(), 0u);
    EXPECT_EQ(assets.persistentAssetCount(), 1u);
    EXPECT_EQ(kept.name, "kept");
}

TEST(StaticBatching, MarksTheRenderersWithMeshesUnderTheRoot) {
    Engine engine;
    Mesh mesh("tile", 2);
    GameObject& root = engine.scene().createObject("scenery");
    // Creates a piece with a renderer and, if asked, a mesh; a null parent leaves it outside the
    // scenery tree.
    auto addPiece = [&](const char* name, Transform* parent, bool withMesh) -> GameObject& {
        GameObject& piece = engine.scene().createObject(name, parent);
        if (withMesh) piece.addComponent<MeshFilter>([&](MeshFilter& f) { f.sharedMesh = &mesh; });
        piece.addComponent<MeshRenderer>();
        return piece;
    };
    GameObject& a = addPiece("a", &root.transform(), true);
    GameObject& b = addPiece("b", &a.transform(), true);            // grandchild
    GameObject& bare = addPiece("bare", &root.transform(), false);  // no mesh to combine
    GameObject& outside = addPiece("outside", nullptr, true);       // not under the root
    StaticBatching& batching = engine.service<StaticBatching>();
    // Counts the renderers newly marked: a and b qualify, bare lacks a mesh and outside has
    // another parentage, so the result is 2.
    EXPECT_EQ(batching.combine(root), 2);
    EXPECT_TRUE(a.getComponent<MeshRenderer>()->isPartOfStaticBatch);
    EXPECT_TRUE(b.getComponent<MeshRenderer>()->isPartOfStaticBatch);
    EXPECT_FALSE(bare.getComponent<MeshRenderer>()->isPartOfStaticBatch);
    EXPECT_FALSE(outside.getComponent<MeshRenderer>()->isPartOfStaticBatch);
    EXPECT_EQ(batching.combine(root), 0);  // already batched
    // Both calls are recorded, including the second, which marked nothing.
    ASSERT_EQ(batching.requests().size(), 2u);
    EXPECT_EQ(batching.requests()[0].rootName, "scenery");
    // Combining leaves the source mesh with the two submeshes it was built with.
    EXPECT_EQ(mesh.subMeshCount, 2);
}

TEST(RenderSettings, ShadowDistanceIsAGlobalSetting) {
    Engine engine;
    RenderSettings& settings = engine.service<RenderSettings>();
    EXPECT_FLOAT_EQ(settings.shadowDistance(), 150.0f);
    settings.setShadowDistance(2000.0f);
    // Fetching the service again must give the same instance; a fresh one would report the default
    // of 150.
    EXPECT_FLOAT_EQ(engine.service<RenderSettings>().shadowDistance(), 2000.0f);
}

}  // namespace
}  // namespace lanesplit
