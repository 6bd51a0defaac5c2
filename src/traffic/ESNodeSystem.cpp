/*
 * Keeps a chain's node list in step with the hierarchy and hides the nodes' marker meshes. The
 * drawing pass rebuilds nodelist; the frame update reads it and caches the renderers found, so a
 * changed list triggers a new lookup on the next frame.
 */
#include "traffic/ESNodeSystem.h"

#include <string>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

int idOf(const Ref<Transform>& node) { return node ? node->instanceId() : 0; }

}  // namespace

// Frames run only while the game plays, so every frame hides the markers.
void ESNodeSystem::update() { hideMarkers(); }

void ESNodeSystem::onDrawGizmos() { renameNodes(); }

void ESNodeSystem::hideMarkers() {
    // Order counts as well as content: ids 5, 7 against a cached 7, 5 force a new lookup.
    bool same = markerNodes_.size() == nodelist.size();
    for (std::size_t i = 0; same && i < nodelist.size(); ++i) same = markerNodes_[i] == idOf(nodelist[i]);
    if (!same) {
        markerNodes_.clear();
        markers_.clear();
        for (const Ref<Transform>& node : nodelist) {
            // Empty entries are stored too, as 0, to keep both lists the same length for the
            // comparison.
            markerNodes_.push_back(idOf(node));
            if (node) {
                if (MeshRenderer* marker = node->getComponent<MeshRenderer>()) markers_.emplace_back(marker);
            }
        }
    }
    for (const Ref<MeshRenderer>& marker : markers_) {
        if (MeshRenderer* renderer = marker.get(); renderer && renderer->enabled()) renderer->setEnabled(false);
    }
}

void ESNodeSystem::renameNodes() {
    const std::vector<Transform*> collected = gameObject().getComponentsInChildren<Transform>(false);
    nodelist.clear();
    for (Transform* found : collected) {
        if (found != &transform()) nodelist.emplace_back(found);
    }
    const int count = static_cast<int>(collected.size());
    // The count includes the root, so three nodes give 4. Swapping one node for another leaves it
    // at 4: nodelist is fresh by then, but names and lastnodepos stay as they were.
    if (count == max) return;
    for (std::size_t i = 0; i < nodelist.size(); ++i) nodelist[i]->gameObject().setName("Node" + std::to_string(i));
    lastnodepos = nodelist.empty() ? Vector3::zero() : nodelist.back()->position();
    max = count;
}

void ESNodeSystem::visitFields(FieldVisitor& v) {
    v.field("done", done);
    v.field("nodetemplate", nodetemplate);
    v.field("LastcreatedNode", LastcreatedNode);
    v.field("Pnode", Pnode);
    v.field("nodelist", nodelist);
    v.field("lastnodepos", lastnodepos);
    v.field("g", g);
    v.field("max", max);
    v.field("GetAlign", GetAlign);
}

}  // namespace lanesplit
