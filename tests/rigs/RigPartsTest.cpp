/*
 * Checks how colliders are turned into visible meshes. A doll is built with one child for each
 * kind of collider or exception, a single drawColliders call runs over the whole hierarchy, and a
 * table then compares the mesh name, size, centre and colour found on each child. No frame is run,
 * so the meshes must be there as soon as the call returns.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/math/Vector3.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "rigs/RigParts.h"

namespace lanesplit {
namespace {

// Compares component by component within 1e-5, as sizes worked out from radii need not match the
// literals bit for bit; the object's name tells which row failed.
void expectNear(Vector3 a, Vector3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST(RigParts, CollidersAreDrawnFillingThemOnTheirOwnObjects) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& root = scene.createObject("doll");
    auto part = [&](const char* name) -> GameObject& { return scene.createObject(name, &root.transform()); };
    part("chest").addComponent<BoxCollider>([](BoxCollider& c) {
        c.setSize({0.4f, 0.5f, 0.3f});
        c.setCenter({0.0f, 0.1f, 0.0f});
    });
    part("head").addComponent<SphereCollider>([](SphereCollider& c) {
        c.setRadius(0.12f);
        c.setCenter({0.0f, 0.05f, 0.0f});
    });
    part("shin").addComponent<CapsuleCollider>([](CapsuleCollider& c) {
        c.setRadius(0.06f);
        c.setHeight(0.45f);
    });
    part("arm").addComponent<CapsuleCollider>([](CapsuleCollider& c) {
        c.setRadius(0.05f);
        c.setHeight(0.3f);
        // Direction 0 lays the capsule along x, so its height of 0.3 becomes the x size and twice
        // the radius, 0.1, the size in y and z.
        c.setDirection(0);
        c.setCenter({0.15f, 0.0f, 0.0f});
    });
    // A trigger has no solid shape to show, so it must stay without a MeshFilter.
    part("grab zone").addComponent<BoxCollider>([](BoxCollider& c) { c.setIsTrigger(true); });
    GameObject& drawn = part("drawn already");
    drawn.addComponent<BoxCollider>();
    // Has to come before drawColliders, which must then leave this object's mesh and black
    // material as they are.
    RigParts::model(scene, drawn, "wheel", "own", Color::black());

    const Color suit{0.1f, 0.1f, 0.1f, 1.0f};
    const Color helmet{0.9f, 0.9f, 0.9f, 1.0f};
    RigParts::drawColliders(scene, root, "suit", suit, helmet);

    // Sizes are full extents: the head's radius of 0.12 gives 0.24 on each axis, and the shin's
    // height of 0.45 already includes its round ends.
    struct Case {
        const char* object;
        const char* mesh;  // empty: not drawn
        Vector3 size, center;
        Color color;
    } cases[] = {
        {"chest", "box", {0.4f, 0.5f, 0.3f}, {0.0f, 0.1f, 0.0f}, suit},
        {"head", "helmet", {0.24f, 0.24f, 0.24f}, {0.0f, 0.05f, 0.0f}, helmet},
        {"shin", "capsule", {0.12f, 0.45f, 0.12f}, {}, suit},
        {"arm", "capsule_x", {0.3f, 0.1f, 0.1f}, {0.15f, 0.0f, 0.0f}, suit},  // across x: a capsule along it
        {"grab zone", "", {}, {}, suit},
        {"drawn already", "wheel", {1.0f, 1.0f, 1.0f}, {}, Color::black()},
    };
    for (const Case& c : cases) {
        const GameObject* object = scene.find(c.object);
        ASSERT_NE(object, nullptr) << c.object;
        const MeshFilter* filter = object->getComponent<MeshFilter>();
        // The row's size, centre and colour are not used for an object that must not be drawn.
        if (std::string(c.mesh).empty()) {
            EXPECT_EQ(filter, nullptr) << c.object;
            continue;
        }
        ASSERT_NE(filter, nullptr) << c.object;
        ASSERT_NE(filter->sharedMesh.get(), nullptr) << c.object;
        EXPECT_EQ(filter->sharedMesh->name, c.mesh) << c.object;
        expectNear(filter->sharedMesh->size, c.size, c.object);
        expectNear(filter->sharedMesh->center, c.center, c.object);
        const Material* material = object->getComponent<MeshRenderer>()->sharedMaterial(0);
        ASSERT_NE(material, nullptr) << c.object;
        // Red alone tells the colours apart here: 0.1 for the suit, 0.9 for the helmet and 0 for
        // black.
        EXPECT_FLOAT_EQ(material->color.r, c.color.r) << c.object;
        // Guards against a second renderer being added, above all on the object that already had
        // one.
        EXPECT_EQ(object->getComponents<MeshRenderer>().size(), 1u) << c.object;
    }
}

}  // namespace
}  // namespace lanesplit
