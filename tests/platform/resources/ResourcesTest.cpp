/*
 * Checks that objects registered under a path come back from a lookup by that path and requested
 * type, until they are removed or destroyed.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/Mesh.h"
#include "platform/resources/Resources.h"

namespace lanesplit {
namespace {

TEST(Resources, LoadsWhatTheSceneRegisteredByPath) {
    Engine engine;
    Resources& resources = engine.service<Resources>();
    GameObject& arrow = engine.scene().createObject("Arrow");
    // Declared after the engine, so it is destroyed first; its path is taken out again at the end
    // of the test.
    Mesh mesh("arrow", 3);
    resources.add("stuff/Arrow", arrow);
    resources.add("stuff/ArrowMesh", mesh);

    EXPECT_EQ(resources.load("stuff/Arrow"), &arrow);
    EXPECT_EQ(resources.load<GameObject>("stuff/Arrow"), &arrow);
    EXPECT_EQ(resources.load<GameObject>("stuff/ArrowMesh"), nullptr);  // there, but not a scene object
    EXPECT_EQ(resources.load<Mesh>("stuff/ArrowMesh"), &mesh);
    EXPECT_EQ(resources.load("stuff/arrow"), nullptr);  // paths are exact
    EXPECT_EQ(resources.load("unknown"), nullptr);

    // The destroy only takes effect when the frame ends, so a frame must run before the path comes
    // up empty.
    engine.scene().destroy(arrow);
    engine.runFrame(0.02f);
    EXPECT_EQ(resources.load("stuff/Arrow"), nullptr);  // gone with its object
    resources.remove("stuff/ArrowMesh");
    EXPECT_EQ(resources.load("stuff/ArrowMesh"), nullptr);
}

}  // namespace
}  // namespace lanesplit
