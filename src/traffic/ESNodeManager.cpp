/*
 * Keeps a node's clear flag from trigger events and draws the node in the editor. Both gizmo
 * handlers look up the scene manager object, then UseGizmosSelected decides which one calls
 * drawNode. That routine also changes the scene: it may create the manager, and it retags and
 * turns the node, loads the arrow model, and drops empty branch entries.
 */
#include "traffic/ESNodeManager.h"

#include "platform/engine/Engine.h"
#include "platform/gizmos/Gizmos.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "traffic/ESScenemanager.h"

namespace lanesplit {

namespace {

constexpr const char* kNodeTag = "Nodes";
constexpr const char* kArrowPath = "stuff/Arrow";
const Vector3 kArrowScale{1.5f, 0.125f, 2.0f};  // arrow model scale along x, y, z
constexpr float kForkSphereRadius = 3.0f;       // metres

// The arrow model's mesh, or none when the model has no mesh filter with a mesh.
const Mesh* arrowMesh(const Ref<GameObject>& model) {
    if (!model) return nullptr;
    const MeshFilter* filter = model->getComponent<MeshFilter>();
    return filter ? filter->sharedMesh.get() : nullptr;
}

}  // namespace

void ESNodeManager::awake() { CanSpawn = true; }

void ESNodeManager::onTriggerEnter(Collider& other) {
    // Untagged colliders leave the flag alone; only an object carrying some other tag marks the
    // node as occupied.
    if (!other.gameObject().compareTag("Untagged")) CanSpawn = false;
}

void ESNodeManager::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("Untagged")) CanSpawn = true;
}

void ESNodeManager::findSceneManager() {
    if (!scenemanager) scenemanager = scene().find("SceneManager");
}

void ESNodeManager::onDrawGizmos() {
    findSceneManager();
    // This test and its opposite in onDrawGizmosSelected share one flag, so a selected node is not
    // drawn by both handlers.
    if (!UseGizmosSelected) drawNode();
}

void ESNodeManager::onDrawGizmosSelected() {
    findSceneManager();
    if (UseGizmosSelected) drawNode();
}

void ESNodeManager::drawNode() {
    if (!scenemanager) {
        scenemanager = scene().find("SceneManager");
        if (!scenemanager) {
            GameObject& created = scene().createObject("SceneManager");
            created.addComponent<ESScenemanager>();
            scenemanager = &created;
        }
    }
    if (!gameObject().compareTag(kNodeTag)) gameObject().setTag(kNodeTag);
    Transform& node = transform();
    // Turns the node itself, and must come before the drawing below, which takes the arrow's
    // direction from node.rotation().
    if (NextNode) node.lookAt(NextNode->position());
    if (!mesh) mesh = engine().service<Resources>().load<GameObject>(kArrowPath);

    Gizmos& gizmos = engine().service<Gizmos>();
    gizmos.color = Color(1.0f, 0.0f, 0.0f, 0.8f);
    const Vector3 here = node.position();
    if (NextNode && drawline) {
        const Vector3 next = NextNode->position();
        // The arrow sits halfway along the link: nodes at x = 0 and x = 10 put it at x = 5.
        // Without a mesh the line is still drawn.
        if (const Mesh* arrow = arrowMesh(mesh))
            gizmos.drawMesh(*arrow, (here + next) * 0.5f, node.rotation(), kArrowScale);
        gizmos.drawDebugLine(here, next);
    }
    if (ConnectedNode.empty()) return;

    CanSpawn = false;
    gizmos.color = Color::black();
    gizmos.drawWireSphere(here, kForkSphereRadius);
    // With drawline off, a fork still shows its sphere and has CanSpawn cleared, but its list is
    // not pruned.
    if (!drawline) return;

    // The index advances only past a live entry, because erasing moves the next one into the same
    // slot. With A, empty, B, the erase at 1 brings B to 1, where the next turn draws it.
    for (std::size_t i = 0; i < ConnectedNode.size();) {
        if (!ConnectedNode[i]) {
            ConnectedNode.erase(ConnectedNode.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const Vector3 branch = ConnectedNode[i]->position();
        gizmos.color = Color::red();
        gizmos.drawLine(here, branch);
        // The blue component of 5 is the colour as authored, above the usual 0..1 range.
        gizmos.color = Color(1.0f, 0.0f, 5.0f, 0.8f);
        const Quaternion towards = Quaternion::slerp(node.rotation(), Quaternion::lookRotation(branch - here), 5.0f);
        if (const Mesh* arrow = arrowMesh(mesh)) gizmos.drawMesh(*arrow, (here + branch) * 0.5f, towards, kArrowScale);
        ++i;
    }
}

void ESNodeManager::visitFields(FieldVisitor& v) {
    v.field("NextNode", NextNode);
    v.field("ConnectedNode", ConnectedNode);
    v.field("mesh", mesh);
    v.field("targetangle", targetangle);
    v.field("CanSpawn", CanSpawn);
    v.field("drawline", drawline);
    v.field("UseGizmosSelected", UseGizmosSelected);
    v.field("scenemanager", scenemanager);
}

}  // namespace lanesplit
