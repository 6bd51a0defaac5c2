/*
 * Checks that a decal turns its object's transform, its own size and its renderer's material into
 * one world-space quad, and that a per-frame service gathers those quads into a list. The first
 * test calls quad() directly, with no frame run. The second drives the list through
 * engine.runFrame, so changes to the objects are looked for only after a frame has passed.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/DecalMesh.h"
#include "platform/render/DecalRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

TEST(DecalMesh, AQuadOnTheGroundSizedByTheObjectInItsMaterialsColour) {
    Engine engine;
    Material paint("mark", Color(0.1f, 0.1f, 0.1f, 0.5f));
    GameObject& mark = engine.scene().createObject("mark");
    mark.transform().setPosition({2.0f, 0.02f, 5.0f});
    mark.transform().setRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));  // forward is +x
    mark.transform().setLocalScale(Vector3::one() * 0.5f);
    mark.addComponent<MeshRenderer>().setSharedMaterial(&paint);
    DecalMesh& decal = mark.addComponent<DecalMesh>([](DecalMesh& d) {
        d.width = 0.2f;   // m
        d.length = 0.4f;  // m
    });
    const DecalQuad q = decal.quad();
    // Half scale: 0.1 m across (along z here), 0.2 m along x.
    EXPECT_NEAR(Vector3::distance(q.corners[0], {1.9f, 0.02f, 5.05f}), 0.0f, 1e-5f);  // back left
    // Forward is +x, so right is -z: x = 2 + 0.4 * 0.5 / 2 = 2.1 and z = 5 - 0.2 * 0.5 / 2 = 4.95.
    EXPECT_NEAR(Vector3::distance(q.corners[2], {2.1f, 0.02f, 4.95f}), 0.0f, 1e-5f);  // front right
    EXPECT_NEAR(Vector3::distance(q.normal, Vector3::up()), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(q.color.a, 0.5f);

    // The drawn alpha stays in 0..1 whatever the material holds.
    paint.color.a = -0.3f;
    // quad() picks up the material's present colour on each call, so no frame or setter is needed
    // in between.
    EXPECT_FLOAT_EQ(decal.quad().color.a, 0.0f);
    paint.color.a = 1.7f;
    EXPECT_FLOAT_EQ(decal.quad().color.a, 1.0f);
}

TEST(DecalRenderer, ListsTheActiveDecalsEveryFrameWithoutGrowingOnceWarm) {
    Engine engine;
    DecalRenderer& decals = engine.service<DecalRenderer>();
    std::vector<GameObject*> marks;
    for (int i = 0; i < 4; ++i) {
        GameObject& mark = engine.scene().createObject("mark");
        mark.transform().setPosition({0.0f, 0.0f, float(i)});
        mark.addComponent<DecalMesh>();
        marks.push_back(&mark);
    }
    engine.runFrame(0.02f);
    ASSERT_EQ(decals.quads().size(), 4u);
    // Corners 0 and 2 are diagonal, so their mean is the quad's centre: z = 3 for the fourth mark.
    EXPECT_FLOAT_EQ((decals.quads()[3].corners[0].z + decals.quads()[3].corners[2].z) / 2.0f, 3.0f);  // creation order
    // Taken when the list is at its longest; later frames list at most three quads, so a different
    // address would mean a reallocation.
    const DecalQuad* storage = decals.quads().data();
    marks[1]->setActive(false);
    engine.scene().destroy(*marks[2]);
    engine.runFrame(0.02f);
    // A second frame would expose quads piling up: the count must still be 2, not 4.
    engine.runFrame(0.02f);
    EXPECT_EQ(decals.quads().size(), 2u);
    marks[1]->setActive(true);
    engine.runFrame(0.02f);
    EXPECT_EQ(decals.quads().size(), 3u);
    EXPECT_EQ(decals.quads().data(), storage);  // the same storage, frame after frame
    EXPECT_EQ(decals.peakQuads(), 4u);
}

}  // namespace
}  // namespace lanesplit
