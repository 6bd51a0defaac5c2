#pragma once

// An engine in editor mode for the node components' gizmo drawing: the arrow model at
// "stuff/Arrow" and helpers to find what a drawing pass recorded.

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/gizmos/Gizmos.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetStore.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Transform.h"

namespace lanesplit::test {

class NodeStage {
public:
    NodeStage() : gizmos(engine.service<Gizmos>()) { engine.setEditorMode(true); }

    Engine engine;
    Gizmos& gizmos;

    Scene& scene() { return engine.scene(); }

    // Registers an arrow model with a two-part mesh named "Arrow".
    void arrowModel() {
        Mesh& mesh = engine.service<AssetStore>().create<Mesh>("Arrow", 2);
        GameObject& model = scene().createObject("ArrowModel");
        model.addComponent<MeshFilter>([&](MeshFilter& f) { f.sharedMesh = &mesh; });
        model.setActive(false);
        engine.service<Resources>().add("stuff/Arrow", model);
    }

    GameObject& object(const char* name, Vector3 position, Transform* parent = nullptr) {
        GameObject& made = scene().createObject(name, parent);
        made.transform().setPosition(position);
        return made;
    }

    // One frame: before-first-frame calls, frame handlers and the gizmo pass.
    void frame() { engine.runFrame(0.001f); }

    std::vector<GizmoItem> items(GizmoKind kind) const {
        std::vector<GizmoItem> found;
        for (const GizmoItem& item : gizmos.items()) {
            if (item.kind == kind) found.push_back(item);
        }
        return found;
    }
};

}  // namespace lanesplit::test
