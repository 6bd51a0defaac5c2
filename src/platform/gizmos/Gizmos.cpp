/*
 * Turns drawing calls into a list of recorded items that can be read after the pass. Each draw
 * method fills in one item and hands it to add, which drops it outside editor mode. When a pass
 * begins, the list and colour are reset and the handlers of selected objects run, using the
 * selection last set by the editor.
 */
#include "platform/gizmos/Gizmos.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace lanesplit {

bool Gizmos::recording() const { return engine().editorMode(); }

void Gizmos::add(GizmoItem item) {
    if (recording()) items_.push_back(std::move(item));
}

void Gizmos::drawLine(Vector3 from, Vector3 to) {
    GizmoItem item;
    item.kind = GizmoKind::Line;
    // The colour is copied into the item, so a later change of colour affects only later drawings.
    item.color = color;
    item.from = from;
    item.to = to;
    add(std::move(item));
}

void Gizmos::drawWireSphere(Vector3 centre, float radius) {
    GizmoItem item;
    item.kind = GizmoKind::WireSphere;
    item.color = color;
    item.from = centre;
    item.radius = radius;
    add(std::move(item));
}

void Gizmos::drawMesh(const Mesh& mesh, int subMesh, Vector3 position, Quaternion rotation, Vector3 scale) {
    GizmoItem item;
    item.kind = GizmoKind::Mesh;
    item.color = color;
    item.mesh = mesh.name;
    item.subMesh = subMesh;
    item.from = position;
    item.rotation = rotation;
    item.scale = scale;
    add(std::move(item));
}

void Gizmos::drawDebugLine(Vector3 from, Vector3 to, Color lineColor) {
    GizmoItem item;
    item.kind = GizmoKind::DebugLine;
    item.color = lineColor;
    item.from = from;
    item.to = to;
    add(std::move(item));
}

void Gizmos::setSelection(const std::vector<GameObject*>& selection) {
    selection_.assign(selection.begin(), selection.end());
}

bool Gizmos::isSelected(const GameObject& object) const {
    // Climbs from the object through its parents, so selecting a parent covers everything below
    // it. An object two levels under a selected one matches on the third turn.
    for (const GameObject* at = &object; at; at = at->parentObject()) {
        for (const Ref<GameObject>& s : selection_) {
            // The walked pointer is never null here, so a selection entry that reads as null
            // matches nothing.
            if (s.get() == at) return true;
        }
    }
    return false;
}

void Gizmos::frameStart() {
    // Outside editor mode no pass runs; the last pass's drawing is not left standing.
    if (!recording()) items_.clear();
}

void Gizmos::beforeGizmos() {
    items_.clear();
    color = Color::white();
    // The engine then calls every running component's gizmo handler; the selected-gizmo handlers
    // come first, from here.
    const std::size_t count = engine().scene().components().size();
    // The count is fixed before the loop, so it does not stretch to components a handler appends.
    // The list is fetched again on each turn because a handler may change it, and null slots are
    // skipped.
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = engine().scene().components()[i];
        if (c && c->hasStarted() && c->isActiveAndEnabled() && isSelected(c->gameObject())) c->onDrawGizmosSelected();
    }
}

}  // namespace lanesplit
