/*
 * Holds the triangle mesh and lends it out: shape() returns pointers to the member vectors, not
 * copies, so a shape must not outlive its collider.
 */
#include "platform/physics/MeshCollider.h"

#include <utility>

namespace lanesplit {

void MeshCollider::setMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    // Every vertex is tested before anything is stored, so one bad vertex leaves the old mesh
    // whole.
    for (const Vector3& vertex : vertices) {
        if (refuse("mesh vertex", vertex.isFinite())) return;
    }
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
}

ColliderShape MeshCollider::shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Mesh;
    shape.vertices = &vertices_;
    shape.triangles = &triangles_;
    return shape;
}

void MeshCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v.field("vertices", vertices_);
    v.field("triangles", triangles_);
}

}  // namespace lanesplit
