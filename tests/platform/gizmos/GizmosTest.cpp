/*
 * Checks what the Gizmos service records when components draw markers in their gizmo handlers. In
 * editor mode each frame runs one pass over the handlers and replaces the items of the pass
 * before; outside it nothing is kept. Selecting an object adds the selected handler for it and its
 * children. The tests tell the items apart by their order in the list, their kind and their
 * radius.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/gizmos/Gizmos.h"
#include "platform/render/Mesh.h"

namespace lanesplit {
namespace {

// Draws one of each primitive, as a path node does; in its selected handler a wire sphere only.
class NodeMarker : public ComponentOf<NodeMarker> {
public:
    // Not owned, and dereferenced unchecked in onDrawGizmos(), so it must be set before the first
    // editor frame. The tests do this in the initializer passed to addComponent().
    const Mesh* arrow = nullptr;
    void onDrawGizmos() override {
        Gizmos& gizmos = engine().service<Gizmos>();
        gizmos.color = Color(1.0f, 0.0f, 0.0f, 0.8f);
        gizmos.drawMesh(*arrow, Vector3(0, 0, 5), Quaternion::identity(), Vector3(1.5f, 0.125f, 2.0f));
        gizmos.drawDebugLine(Vector3(0, 0, 0), Vector3(0, 0, 10));
        gizmos.color = Color::black();
        gizmos.drawWireSphere(Vector3(0, 0, 0), 3.0f);
        gizmos.drawLine(Vector3(0, 0, 0), Vector3(1, 0, 0));
    }
    void onDrawGizmosSelected() override { engine().service<Gizmos>().drawWireSphere(Vector3(0, 1, 0), 0.5f); }
};

class GizmoPass : public ::testing::Test {
protected:
    Engine engine;
    Gizmos& gizmos = engine.service<Gizmos>();
    Mesh arrow{"Arrow", 2};
    GameObject& node = engine.scene().createObject("Node0");
    NodeMarker& marker = node.addComponent<NodeMarker>([this](NodeMarker& m) { m.arrow = &arrow; });
};

TEST_F(GizmoPass, NothingIsRecordedOutsideEditorMode) {
    engine.runFrame(0.02f);
    EXPECT_TRUE(gizmos.items().empty());
    gizmos.drawLine(Vector3(), Vector3(1, 1, 1));  // a direct call is ignored too
    EXPECT_TRUE(gizmos.items().empty());
}

TEST_F(GizmoPass, EditorModeRecordsEachPassWithItsColours) {
    engine.setEditorMode(true);
    engine.runFrame(0.02f);
    engine.runFrame(0.02f);
    // Two frames were run with four draw calls each; a list that piled up would hold 8.
    ASSERT_EQ(gizmos.items().size(), 4u);  // one pass's worth
    const GizmoItem& mesh = gizmos.items()[0];
    EXPECT_EQ(mesh.kind, GizmoKind::Mesh);
    EXPECT_EQ(mesh.mesh, "Arrow");
    EXPECT_EQ(mesh.subMesh, -1);  // all sub-meshes
    EXPECT_EQ(mesh.color, Color(1.0f, 0.0f, 0.0f, 0.8f));
    EXPECT_EQ(mesh.scale, Vector3(1.5f, 0.125f, 2.0f));
    EXPECT_EQ(gizmos.items()[1].kind, GizmoKind::DebugLine);
    // The marker had set red before this call, so a debug line does not take the current gizmo
    // colour.
    EXPECT_EQ(gizmos.items()[1].color, Color::white());  // its own default colour
    EXPECT_EQ(gizmos.items()[2].kind, GizmoKind::WireSphere);
    EXPECT_FLOAT_EQ(gizmos.items()[2].radius, 3.0f);
    EXPECT_EQ(gizmos.items()[3].color, Color::black());
    EXPECT_EQ(gizmos.color, Color::black());

    engine.setEditorMode(false);  // leaving editor mode clears what was drawn
    engine.runFrame(0.02f);
    EXPECT_TRUE(gizmos.items().empty());
}

TEST_F(GizmoPass, SelectedObjectsAndTheirChildrenGetTheSelectedHandler) {
    engine.setEditorMode(true);
    GameObject& child = engine.scene().createObject("child", &node.transform());
    child.addComponent<NodeMarker>([this](NodeMarker& m) { m.arrow = &arrow; });
    gizmos.setSelection({&node});
    engine.runFrame(0.02f);
    int selectedSpheres = 0;
    for (const GizmoItem& item : gizmos.items()) {
        // The radius tells the handlers apart: onDrawGizmos() uses 3 and the selected handler 0.5.
        // The exact comparison works because 0.5 has an exact float value.
        if (item.kind == GizmoKind::WireSphere && item.radius == 0.5f) ++selectedSpheres;
    }
    // One sphere comes from the selected node and one from its child, which was never selected
    // itself.
    EXPECT_EQ(selectedSpheres, 2);
    EXPECT_TRUE(gizmos.isSelected(child));
    gizmos.setSelection({});
    engine.runFrame(0.02f);
    // Two markers with four items each; the two selected spheres would have made it 10.
    EXPECT_EQ(gizmos.items().size(), 8u);  // two markers, no selected handlers
}

}  // namespace
}  // namespace lanesplit
