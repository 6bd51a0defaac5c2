#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Transform;

// On the single object named "SceneManager": in the scene editor's drawing pass it switches the
// display of every node tagged "Nodes" and carries out the one-shot connect and disconnect
// commands that link a parent node to a set of branch nodes.
class ESScenemanager : public ComponentOf<ESScenemanager> {
public:
    Ref<Transform> Pnode;                       // parent node the commands act on
    std::vector<Ref<Transform>> t;              // candidate nodes (the editor's selection)
    std::vector<Ref<Transform>> connectednode;  // candidates filtered from t
    bool connect = false;                       // one-shot: link the candidates to Pnode
    bool disconnect = false;                    // one-shot: remove all links of Pnode
    bool done = false;                          // nothing reads it
    bool shownodes = true;                      // show node markers, arrows and lines
    bool UseGizmosSelected = true;              // copied into every node
    std::vector<Ref<GameObject>> nm;            // objects tagged "Nodes" found by the last pass

    // The manager pass: display, candidates, connect, disconnect, in that order.
    void managerPass();

    void onDrawGizmos() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
