#pragma once

#include "platform/physics/Collider.h"

namespace lanesplit {

// An infinite plane through `center` with the given normal, in the object's frame: the ground for
// large areas, where one huge box would make single-precision ray tests miss near its surface.
// Everything below the plane counts as solid. Static only, like the mesh.
class PlaneCollider : public ComponentOf<PlaneCollider, Collider> {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    Vector3 normal() const { return normal_; }
    void setNormal(Vector3 normal);

    ColliderShape shape() const override;
    void visitFields(FieldVisitor& v) override;

private:
    Vector3 center_;                  // metres, object frame
    Vector3 normal_ = Vector3::up();  // object frame, default up
};

}  // namespace lanesplit
