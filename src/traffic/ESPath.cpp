#include "traffic/ESPath.h"

#include "platform/engine/Engine.h"
#include "platform/gizmos/Gizmos.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {
constexpr float kNodeSphereRadius = 0.5f;  // metres
}

void ESPath::onDrawGizmos() { drawOutline(); }

void ESPath::drawOutline() {
    Gizmos& gizmos = engine().service<Gizmos>();
    gizmos.color = linecolor;
    nodes.clear();
    for (Transform* found : gameObject().getComponentsInChildren<Transform>(false)) {
        if (found != &transform()) nodes.emplace_back(found);
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // The first node is joined from the last one, or from the world origin when it is alone.
        Vector3 from;
        if (i > 0) {
            from = nodes[i - 1]->position();
        } else if (nodes.size() >= 2) {
            from = nodes.back()->position();
        }
        const Vector3 to = nodes[i]->position();
        gizmos.drawLine(from, to);
        gizmos.drawWireSphere(to, kNodeSphereRadius);
    }
}

void ESPath::visitFields(FieldVisitor& v) {
    v.field("linecolor", linecolor);
    v.field("nodes", nodes);
}

}  // namespace lanesplit
