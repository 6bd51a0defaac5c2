#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class MeshRenderer;
class Transform;

// Axis to which the authoring tool aligns new nodes.
enum class AlignAxis { X = 0, Z = 1, free = 2 };

// On the root of a node chain whose active descendants are the nodes: the editor's drawing pass
// names them "Node0", "Node1"... in hierarchy order, and while the game runs their marker meshes
// are hidden.
class ESNodeSystem : public ComponentOf<ESNodeSystem> {
public:
    bool done = false;                     // authoring-tool state
    Ref<GameObject> nodetemplate;          // template for new nodes, for the authoring tool
    Ref<Transform> LastcreatedNode;        // authoring-tool state
    Ref<Transform> Pnode;                  // authoring-tool state
    std::vector<Ref<Transform>> nodelist;  // the chain's nodes in hierarchy order
    Vector3 lastnodepos;                   // world position of the last node, metres; zero when none
    std::vector<Ref<Transform>> g;         // authoring-tool state
    int max = 0;                           // transforms (root included) seen by the last renaming pass
    AlignAxis GetAlign = AlignAxis::free;  // alignment of new nodes, for the authoring tool

    // Hides the mesh renderer of every node of nodelist (while the game runs).
    void hideMarkers();
    // Rebuilds nodelist and, when the number of active transforms changed, renames the nodes.
    void renameNodes();

    void update() override;
    void onDrawGizmos() override;
    void visitFields(FieldVisitor& v) override;

private:
    // The renderers found on nodelist's nodes, looked up again only when nodelist changes: a
    // chain's hundreds of nodes are not searched for a component every frame.
    std::vector<int> markerNodes_;  // instance ids of nodelist's nodes when looked up, 0 for none
    std::vector<Ref<MeshRenderer>> markers_;
};

}  // namespace lanesplit
