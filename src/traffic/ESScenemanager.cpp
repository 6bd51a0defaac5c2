/*
 * Runs entirely from the drawing pass: it pushes the display settings into the tagged nodes,
 * filters the selection into candidates, then serves the two command flags. The candidates persist
 * between passes, so a command can use ones gathered earlier.
 */
#include "traffic/ESScenemanager.h"

#include <algorithm>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "traffic/ESNodeManager.h"

namespace lanesplit {

void ESScenemanager::onDrawGizmos() { managerPass(); }

void ESScenemanager::managerPass() {
    nm.clear();
    for (GameObject* node : scene().findGameObjectsWithTag("Nodes")) {
        nm.emplace_back(node);
        if (MeshRenderer* marker = node->getComponent<MeshRenderer>()) marker->setEnabled(shownodes);
        if (ESNodeManager* manager = node->getComponent<ESNodeManager>()) {
            manager->drawline = shownodes;
            manager->UseGizmosSelected = UseGizmosSelected;
        }
    }

    // With fewer than two selected entries the earlier candidates stay in place.
    if (t.size() > 1) {
        connectednode.clear();
        for (const Ref<Transform>& candidate : t) {
            if (!candidate || candidate.get() == Pnode.get()) continue;
            if (candidate->getComponent<ESNodeManager>()) connectednode.push_back(candidate);
        }
    }

    if (connect) {
        ESNodeManager* parent = Pnode ? Pnode->getComponent<ESNodeManager>() : nullptr;
        if (!connectednode.empty() && parent) {
            std::vector<Ref<Transform>>& links = parent->ConnectedNode;
            for (const Ref<Transform>& node : connectednode) {
                // Compares by identity, so repeating a command adds no second link: A linked and
                // A, B as candidates gives A, B.
                const bool linked = std::any_of(links.begin(), links.end(),
                                                [&](const Ref<Transform>& l) { return l.get() == node.get(); });
                if (!linked) links.push_back(node);
            }
        }
        // The command is used up even when nothing could be linked. Clearing Pnode as well means a
        // disconnect requested in the same pass finds no parent and removes nothing.
        connect = false;
        Pnode = nullptr;
    }

    if (disconnect) {
        if (Pnode) {
            if (ESNodeManager* parent = Pnode->getComponent<ESNodeManager>()) parent->ConnectedNode.clear();
            connectednode.clear();
        }
        disconnect = false;
    }
}

void ESScenemanager::visitFields(FieldVisitor& v) {
    v.field("Pnode", Pnode);
    v.field("t", t);
    v.field("connectednode", connectednode);
    v.field("connect", connect);
    v.field("disconnect", disconnect);
    v.field("done", done);
    v.field("shownodes", shownodes);
    v.field("UseGizmosSelected", UseGizmosSelected);
    v.field("nm", nm);
}

}  // namespace lanesplit
