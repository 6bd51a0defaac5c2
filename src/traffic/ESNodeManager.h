#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Transform;

// One path node of a traffic chain, on an object tagged "Nodes" with a marker mesh renderer and
// optionally a trigger collider. Traffic drivers read only NextNode and ConnectedNode; the rest
// serves the scene editor's drawing and a clear-node flag kept by the node's trigger.
class ESNodeManager : public ComponentOf<ESNodeManager> {
public:
    Ref<Transform> NextNode;                    // next node of the chain; none ends the chain
    std::vector<Ref<Transform>> ConnectedNode;  // branch nodes; a non-empty list makes a fork
    Ref<GameObject> mesh;                       // direction arrow model, loaded from "stuff/Arrow" on first drawing
    float targetangle = 0.0f;                   // degrees; carried with the node, nothing reads it
    bool CanSpawn = false;                      // clear-node flag, true once the component is created
    bool drawline = false;                      // draw arrows and lines (the scene manager's shownodes)
    bool UseGizmosSelected = true;              // draw only while selected (true) or always (false)
    Ref<GameObject> scenemanager;               // the "SceneManager" object, found or created on demand

    // The node drawing routine: tag, orientation towards NextNode, arrows, branch sphere and lines.
    void drawNode();

    void awake() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onDrawGizmos() override;
    void onDrawGizmosSelected() override;
    void visitFields(FieldVisitor& v) override;

private:
    void findSceneManager();
};

}  // namespace lanesplit
