#pragma once

#include <vector>

#include "platform/engine/Service.h"
#include "platform/gizmos/GizmoItem.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class GameObject;
class Mesh;

// Records the scene editor's gizmo drawing. Only active in editor mode: outside it every drawing
// call is ignored. Each gizmo pass starts with an empty list and a white colour; the objects
// selected in the editor (and their descendants) get their selected-gizmo handlers first, then
// every object its gizmo handler.
class Gizmos : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Presentation;
    explicit Gizmos(Engine& engine) : Service(engine) {}

    // Current drawing colour.
    Color color = Color::white();

    void drawLine(Vector3 from, Vector3 to);
    void drawWireSphere(Vector3 centre, float radius);
    // A mesh's sub-mesh (-1 draws all of them).
    void drawMesh(const Mesh& mesh, int subMesh, Vector3 position, Quaternion rotation, Vector3 scale);
    void drawMesh(const Mesh& mesh, Vector3 position, Quaternion rotation, Vector3 scale) {
        drawMesh(mesh, -1, position, rotation, scale);
    }
    // A scene-view debug line in its own colour, independent of the gizmo colour.
    void drawDebugLine(Vector3 from, Vector3 to, Color lineColor = Color::white());

    const std::vector<GizmoItem>& items() const { return items_; }

    // The editor's selection.
    void setSelection(const std::vector<GameObject*>& selection);
    bool isSelected(const GameObject& object) const;

    void frameStart() override;
    void beforeGizmos() override;

private:
    bool recording() const;
    void add(GizmoItem item);

    std::vector<GizmoItem> items_;
    std::vector<Ref<GameObject>> selection_;
};

}  // namespace lanesplit
