#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "traffic/ESNodeSystem.h"
#include "traffic/NodeStage.h"

namespace lanesplit::test {
namespace {

class NodeChainRoot : public ::testing::Test {
protected:
    void SetUp() override {
        root = &stage.object("Chain", {}).addComponent<ESNodeSystem>();
        for (int i = 0; i < 3; ++i) add("n" + std::to_string(i), {0.0f, 0.0f, 10.0f * i});
    }
    // Children keep the order in which they are added, and the numbering follows it. The
    // MeshRenderer stands for the visible marker.
    GameObject& add(const std::string& name, Vector3 position) {
        GameObject& node = stage.object(name.c_str(), position, &root->transform());
        node.addComponent<MeshRenderer>();
        return node;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (Transform* child : root->transform().children()) found.push_back(child->gameObject().name());
        return found;
    }
    NodeStage stage;
    ESNodeSystem* root = nullptr;
};

TEST_F(NodeChainRoot, RenamesItsNodesFromZeroWhenTheirNumberChanges) {
    stage.frame();
    EXPECT_EQ(names(), (std::vector<std::string>{"Node0", "Node1", "Node2"}));
    // One more than the number of nodes.
    EXPECT_EQ(root->max, 4);
    EXPECT_EQ(root->lastnodepos, Vector3(0.0f, 0.0f, 20.0f));
    ASSERT_EQ(root->nodelist.size(), 3u);

    // Same count, new order and a stray name: names are left alone.
    root->transform().getChild(0)->setParent(nullptr);
    add("stray", {0.0f, 0.0f, 30.0f});
    stage.frame();
    EXPECT_EQ(names(), (std::vector<std::string>{"Node1", "Node2", "stray"}));

    // One more: everything is renamed again.
    add("extra", {0.0f, 0.0f, 40.0f});
    stage.frame();
    EXPECT_EQ(names(), (std::vector<std::string>{"Node0", "Node1", "Node2", "Node3"}));
    EXPECT_EQ(root->lastnodepos, Vector3(0.0f, 0.0f, 40.0f));

    // An inactive node is no node.
    root->transform().getChild(1)->gameObject().setActive(false);
    stage.frame();
    EXPECT_EQ(root->nodelist.size(), 3u);
    // The inactive child 1 is passed over without leaving a gap: children 0, 2 and 3 become Node0,
    // Node1 and Node2.
    EXPECT_EQ(root->transform().getChild(2)->gameObject().name(), "Node1");
}

TEST_F(NodeChainRoot, HidesTheMarkersOfItsNodesWhileTheGameRuns) {
    stage.engine.setEditorMode(false);
    stage.frame();
    for (Transform* child : root->transform().children()) EXPECT_TRUE(child->getComponent<MeshRenderer>()->enabled());
    root->renameNodes();  // the list as the editor stored it with the scene
    stage.frame();
    for (Transform* child : root->transform().children()) EXPECT_FALSE(child->getComponent<MeshRenderer>()->enabled());

    // Every frame: a marker shown again is hidden by the next frame, and so is a new node's once
    // the list holds it.
    root->transform().getChild(1)->getComponent<MeshRenderer>()->setEnabled(true);
    MeshRenderer& added = *add("n3", {0.0f, 0.0f, 30.0f}).getComponent<MeshRenderer>();
    stage.frame();
    EXPECT_FALSE(root->transform().getChild(1)->getComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(added.enabled());
    root->renameNodes();
    stage.frame();
    EXPECT_FALSE(added.enabled());
}

}  // namespace
}  // namespace lanesplit::test
