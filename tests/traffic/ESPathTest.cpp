/*
 * Checks that ESPath draws one line and one sphere per child, each line running from the previous
 * child to this one, with the last child standing in as the one before the first.
 */
#include <gtest/gtest.h>

#include "traffic/ESPath.h"
#include "traffic/NodeStage.h"

namespace lanesplit::test {
namespace {

TEST(ESPath, DrawsAClosedOutlineThroughItsChildren) {
    struct Case {
        const char* name;
        int children;
        Vector3 firstFrom;  // start of the line into the first child
    };
    const Case cases[] = {
        {"one child: from the world origin", 1, {0.0f, 0.0f, 0.0f}},
        {"three children: from the last", 3, {20.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodeStage stage;
        // The path lies away from the origin so that the two can be told apart: a single child has
        // no previous one, and its line starts at (0, 0, 0), not at (5, 5, 5).
        ESPath& path = stage.object("Path", {5.0f, 5.0f, 5.0f}).addComponent<ESPath>([](ESPath& p) {
            p.linecolor = Color(0.0f, 1.0f, 0.0f, 1.0f);
        });
        // Three children stand at x = 0, 10 and 20, so the closing line starts at x = 20.
        for (int i = 0; i < c.children; ++i) stage.object("P", {10.0f * i, 1.0f, 0.0f}, &path.transform());
        stage.frame();
        const std::vector<GizmoItem> lines = stage.items(GizmoKind::Line);
        const std::vector<GizmoItem> spheres = stage.items(GizmoKind::WireSphere);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.children));
        ASSERT_EQ(spheres.size(), static_cast<std::size_t>(c.children));
        EXPECT_EQ(lines[0].from, c.firstFrom);
        EXPECT_EQ(lines[0].to, Vector3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(lines.back().to, Vector3(10.0f * (c.children - 1), 1.0f, 0.0f));
        EXPECT_EQ(spheres[0].radius, 0.5f);
        EXPECT_EQ(lines[0].color.g, 1.0f);
        EXPECT_EQ(path.nodes.size(), static_cast<std::size_t>(c.children));
    }
}

}  // namespace
}  // namespace lanesplit::test
