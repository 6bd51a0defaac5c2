#pragma once

#include <string>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

enum class GizmoKind { Line, WireSphere, Mesh, DebugLine };

// One recorded gizmo. Lines use from/to; wire spheres from (centre) and radius; meshes the mesh
// name, sub-mesh (-1 = all), position (from), rotation and scale.
struct GizmoItem {
    GizmoKind kind = GizmoKind::Line;
    Color color = Color::white();
    Vector3 from;
    Vector3 to;
    float radius = 0.0f;
    std::string mesh;
    int subMesh = -1;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
};

}  // namespace lanesplit
