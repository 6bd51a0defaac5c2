/*
 * Turns a flat decal into a world-space quad on request and keeps it listed with the decal service
 * from awake to destruction. Each call works from the current transform and material, so no pose
 * or colour is cached here.
 */
#include "platform/render/DecalMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/DecalRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {
// The finite test comes first because std::clamp passes NaN through; infinities become 0 too, not
// 1.
float drawable(float channel) { return std::isfinite(channel) ? std::clamp(channel, 0.0f, 1.0f) : 0.0f; }
}  // namespace

DecalQuad DecalMesh::quad() const {
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    // Half extents: width 0.2 at scale 1 reaches 0.1 either side of the centre.
    const Vector3 across = t.right() * (width * 0.5f * scale.x);
    const Vector3 along = t.forward() * (length * 0.5f * scale.z);
    const Vector3 centre = t.position();
    DecalQuad q;
    q.corners = {centre - along - across, centre - along + across, centre + along + across, centre + along - across};
    q.normal = t.up();
    Color c = Color::black();
    if (const MeshRenderer* renderer = getComponent<MeshRenderer>()) {
        if (const Material* m = renderer->sharedMaterial(0)) c = m->color;
    }
    q.color = {drawable(c.r), drawable(c.g), drawable(c.b), drawable(c.a)};
    return q;
}

void DecalMesh::awake() { engine().service<DecalRenderer>().add(*this); }

void DecalMesh::onDestroy() { engine().service<DecalRenderer>().remove(*this); }

void DecalMesh::visitFields(FieldVisitor& v) {
    v.field("width", width);
    v.field("length", length);
}

}  // namespace lanesplit
