#pragma once

#include <vector>

#include "platform/physics/Collider.h"

namespace lanesplit {

// A static triangle mesh (road tiles, ramps), in the object's frame. It never moves with a body:
// one under a rigid body is refused with a logged error and takes no part in the simulation.
class MeshCollider : public ComponentOf<MeshCollider, Collider> {
public:
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Three vertex indices per triangle; indices out of range drop their triangle.
    void setMesh(std::vector<Vector3> vertices, std::vector<int> triangles);

    ColliderShape shape() const override;
    void visitFields(FieldVisitor& v) override;

private:
    std::vector<Vector3> vertices_;  // metres, object frame
    std::vector<int> triangles_;
};

}  // namespace lanesplit
