/*
 * Checks the two jobs of ESNodeManager: the CanSpawn flag, driven by trigger events, and the
 * drawing of links in the editor. The drawing tests build nodes in a NodeStage, run frames and
 * then sort the recorded gizmo items by kind. The drawing pass also changes the nodes: it tags
 * them, turns them towards NextNode, looks up the arrow mesh and drops dead links. Links must
 * therefore be set before the frame whose result is read.
 */
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "traffic/ESNodeManager.h"
#include "traffic/ESScenemanager.h"
#include "traffic/NodeStage.h"

namespace lanesplit::test {
namespace {

class NodeDrawing : public ::testing::Test {
protected:
    ESNodeManager& node(const char* name, Vector3 position, bool drawline = true) {
        GameObject& object = stage.object(name, position);
        // UseGizmosSelected is off so that a node draws without being selected; the test of
        // selected nodes turns it back on.
        return object.addComponent<ESNodeManager>([&](ESNodeManager& n) {
            n.drawline = drawline;
            n.UseGizmosSelected = false;
        });
    }
    NodeStage stage;
};

// The trigger methods are called directly, without physics. One node serves all cases, so each
// case relies on the exit before it having set the flag back to true.
TEST(ESNodeManager, ClearFlagFollowsTaggedCollidersThroughTheTrigger) {
    NodeStage stage;
    ESNodeManager& node = stage.object("Node0", {}).addComponent<ESNodeManager>();
    EXPECT_TRUE(node.CanSpawn);
    struct Case {
        const char* tag;
        bool afterEnter;
        bool afterExit;
    };
    const Case cases[] = {{"Untagged", true, true}, {"AIVehicle", false, true}, {"Player", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        GameObject& other = stage.object("Other", {});
        other.setTag(c.tag);
        Collider& collider = other.addComponent<BoxCollider>();
        node.onTriggerEnter(collider);
        EXPECT_EQ(node.CanSpawn, c.afterEnter);
        node.onTriggerExit(collider);
        EXPECT_EQ(node.CanSpawn, c.afterExit);
    }
}

TEST_F(NodeDrawing, ANodeWithANextNodeTurnsToItAndDrawsItsArrowAndLine) {
    stage.arrowModel();
    ESNodeManager& a = node("A", {0.0f, 0.0f, 0.0f});
    ESNodeManager& b = node("B", {10.0f, 0.0f, 0.0f});
    a.NextNode = &b.transform();
    stage.frame();

    EXPECT_EQ(a.gameObject().tag(), "Nodes");
    EXPECT_EQ(b.gameObject().tag(), "Nodes");
    EXPECT_EQ(a.transform().forward(), Vector3::right());
    EXPECT_TRUE(a.mesh);
    const std::vector<GizmoItem> meshes = stage.items(GizmoKind::Mesh);
    ASSERT_EQ(meshes.size(), 1u);  // B has no NextNode: no arrow
    EXPECT_EQ(meshes[0].mesh, "Arrow");
    EXPECT_EQ(meshes[0].subMesh, -1);
    // Halfway between A at x = 0 and B at x = 10.
    EXPECT_EQ(meshes[0].from, Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(meshes[0].scale, Vector3(1.5f, 0.125f, 2.0f));
    EXPECT_EQ(meshes[0].rotation, a.transform().rotation());
    EXPECT_EQ(meshes[0].color.a, 0.8f);
    const std::vector<GizmoItem> lines = stage.items(GizmoKind::DebugLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].to, Vector3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(b.transform().rotation(), Quaternion::identity());  // not turned
    ASSERT_TRUE(a.scenemanager);
    EXPECT_TRUE(a.scenemanager->getComponent<ESScenemanager>());  // created on demand
}

TEST_F(NodeDrawing, AForkDrawsItsSphereAndBranchesAndDropsMissingEntries) {
    // The arrow model has to exist before the frame, or the mesh lookup finds nothing and no
    // arrows are drawn.
    stage.arrowModel();
    ESNodeManager& fork = node("Fork", {0.0f, 0.0f, 0.0f});
    ESNodeManager& left = node("Left", {-10.0f, 0.0f, 10.0f});
    ESNodeManager& right = node("Right", {10.0f, 0.0f, 10.0f});
    GameObject& gone = stage.object("Gone", {});
    // The doomed entry sits in the middle, so its removal must close the gap and keep the order:
    // Right moves from index 2 to index 1.
    fork.ConnectedNode = {&left.transform(), &gone.transform(), &right.transform()};
    stage.scene().destroy(gone);
    stage.frame();  // the destroy lands at the end of this frame
    stage.frame();

    // Having branches is enough to clear the flag; no collider has touched this node.
    EXPECT_FALSE(fork.CanSpawn);
    ASSERT_EQ(fork.ConnectedNode.size(), 2u);
    const std::vector<GizmoItem> spheres = stage.items(GizmoKind::WireSphere);
    // One sphere although two frames ran: the items are those of the latest drawing.
    ASSERT_EQ(spheres.size(), 1u);
    EXPECT_EQ(spheres[0].radius, 3.0f);
    EXPECT_EQ(spheres[0].color.r, 0.0f);
    const std::vector<GizmoItem> lines = stage.items(GizmoKind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].to, Vector3(10.0f, 0.0f, 10.0f));
    const std::vector<GizmoItem> arrows = stage.items(GizmoKind::Mesh);
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_EQ(arrows[1].color.b, 5.0f);
    // The arrow sits halfway along the branch to (10, 0, 10) and looks along it. The fork itself
    // is not turned to a branch.
    EXPECT_EQ(arrows[1].from, Vector3(5.0f, 0.0f, 5.0f));
    EXPECT_EQ(arrows[1].rotation, Quaternion::lookRotation({10.0f, 0.0f, 10.0f}));
}

// The fork has both a next node and a branch, so arrows, lines and the debug line would all have
// something to show; the sphere depends on neither drawline nor the model.
TEST_F(NodeDrawing, WithoutDrawlineOrArrowModelOnlyTheForkSphereIsDrawn) {
    ESNodeManager& fork = node("Fork", {}, false);
    ESNodeManager& next = node("Next", {0.0f, 0.0f, 10.0f}, false);
    fork.NextNode = &next.transform();
    fork.ConnectedNode = {&next.transform()};
    stage.frame();
    EXPECT_FALSE(fork.mesh);  // looked up again at the next drawing
    EXPECT_EQ(stage.items(GizmoKind::WireSphere).size(), 1u);
    EXPECT_TRUE(stage.items(GizmoKind::Mesh).empty());
    EXPECT_TRUE(stage.items(GizmoKind::Line).empty());
    EXPECT_TRUE(stage.items(GizmoKind::DebugLine).empty());
}

TEST_F(NodeDrawing, SelectedOnlyNodesDrawWhileSelected) {
    ESNodeManager& fork = node("Fork", {});
    fork.UseGizmosSelected = true;
    // The branch node is not limited to selection, but it has no branches of its own, so any
    // sphere found must be the fork's.
    fork.ConnectedNode = {&node("Branch", {0.0f, 0.0f, 10.0f}).transform()};
    stage.frame();
    EXPECT_TRUE(stage.items(GizmoKind::WireSphere).empty());
    stage.gizmos.setSelection({&fork.gameObject()});
    stage.frame();
    EXPECT_EQ(stage.items(GizmoKind::WireSphere).size(), 1u);
}

TEST(ESNodeManager, NothingIsDrawnOutsideTheEditor) {
    NodeStage stage;
    stage.engine.setEditorMode(false);
    ESNodeManager& node = stage.object("Node0", {}).addComponent<ESNodeManager>();
    node.UseGizmosSelected = false;
    stage.frame();
    // The tag is given in the drawing pass too, so it stays at its default here.
    EXPECT_EQ(node.gameObject().tag(), "Untagged");
    EXPECT_TRUE(stage.gizmos.items().empty());
}

}  // namespace
}  // namespace lanesplit::test
