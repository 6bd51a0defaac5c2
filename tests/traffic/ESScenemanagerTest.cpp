/*
 * Checks the pass in which ESScenemanager pushes display settings to all nodes and carries out
 * link requests. A request is made by filling t and Pnode and raising connect or disconnect;
 * managerPass() then edits the ConnectedNode list of Pnode and lowers the flag. Most tests call
 * the pass directly, and the last one shows that an editor frame calls it as well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "traffic/ESNodeManager.h"
#include "traffic/ESScenemanager.h"
#include "traffic/NodeStage.h"

namespace lanesplit::test {
namespace {

class SceneManagerPass : public ::testing::Test {
protected:
    void SetUp() override {
        manager = &stage.object("SceneManager", {}).addComponent<ESScenemanager>();
        for (int i = 0; i < 4; ++i) {
            GameObject& node = stage.object("Node", {0.0f, 0.0f, 10.0f * i});
            // Tagged by hand, because tests that call managerPass() directly run no drawing pass
            // that would do it.
            node.setTag("Nodes");
            node.addComponent<MeshRenderer>();
            nodes.push_back(&node.addComponent<ESNodeManager>());
        }
        // Neither tagged nor a node, so it serves as an entry that must be ignored.
        plain = &stage.object("Plain", {}).transform();
    }
    Transform* at(int i) const { return &nodes[static_cast<std::size_t>(i)]->transform(); }
    std::vector<Transform*> links(int i) const {
        std::vector<Transform*> found;
        for (const Ref<Transform>& l : nodes[static_cast<std::size_t>(i)]->ConnectedNode) found.push_back(l.get());
        return found;
    }
    NodeStage stage;
    ESScenemanager* manager = nullptr;
    std::vector<ESNodeManager*> nodes;
    Transform* plain = nullptr;
};

TEST_F(SceneManagerPass, SwitchesTheDisplayOfEveryNode) {
    for (bool show : {false, true}) {
        manager->shownodes = show;
        manager->UseGizmosSelected = !show;
        manager->managerPass();
        EXPECT_EQ(manager->nm.size(), nodes.size());
        for (ESNodeManager* node : nodes) {
            EXPECT_EQ(node->getComponent<MeshRenderer>()->enabled(), show);
            EXPECT_EQ(node->drawline, show);
            EXPECT_EQ(node->UseGizmosSelected, !show);
        }
    }
}

// Of the four entries, node 0 is Pnode, node 2 is linked already and plain is no node, which
// leaves node 1 to be added behind the existing link.
TEST_F(SceneManagerPass, ConnectLinksEachCandidateOnceAndNeverThePnodeItself) {
    nodes[0]->ConnectedNode = {at(2)};
    manager->t = {at(0), at(1), at(2), plain};
    manager->Pnode = at(0);
    manager->connect = true;
    manager->managerPass();
    EXPECT_EQ(links(0), (std::vector<Transform*>{at(2), at(1)}));
    EXPECT_FALSE(manager->connect);
    EXPECT_FALSE(manager->Pnode);

    // A single entry keeps the last candidates, and a connect uses them.
    manager->t = {at(3)};
    // Pnode was emptied by the first connect and has to be set again. The candidates kept from
    // then are nodes 1 and 2, without the former Pnode, so node 3 gets no link to node 0.
    manager->Pnode = at(3);
    manager->connect = true;
    manager->managerPass();
    EXPECT_EQ(links(3), (std::vector<Transform*>{at(1), at(2)}));
}

TEST_F(SceneManagerPass, DisconnectClearsTheLinksAndKeepsThePnode) {
    nodes[0]->ConnectedNode = {at(1), at(2)};
    // Lists just one of the two links, yet the disconnect empties both lists completely.
    manager->connectednode = {at(1)};
    manager->Pnode = at(0);
    manager->disconnect = true;
    manager->managerPass();
    EXPECT_TRUE(links(0).empty());
    EXPECT_TRUE(manager->connectednode.empty());
    EXPECT_FALSE(manager->disconnect);
    EXPECT_EQ(manager->Pnode.get(), at(0));
}

// The disconnect request is dropped, not put off: its flag is lowered in the same pass, so the new
// link is not cleared by a later one.
TEST_F(SceneManagerPass, WithConnectAndDisconnectTogetherOnlyTheConnectActs) {
    manager->t = {at(0), at(1)};
    manager->Pnode = at(0);
    manager->connect = true;
    manager->disconnect = true;
    manager->managerPass();
    EXPECT_EQ(links(0), (std::vector<Transform*>{at(1)}));
    EXPECT_FALSE(manager->disconnect);
    EXPECT_FALSE(manager->Pnode);
}

TEST_F(SceneManagerPass, RunsInTheEditorsDrawingPass) {
    manager->shownodes = false;
    stage.frame();
    EXPECT_FALSE(nodes[0]->getComponent<MeshRenderer>()->enabled());
}

}  // namespace
}  // namespace lanesplit::test
