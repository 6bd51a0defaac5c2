/*
 * Keeps the plane's centre and normal and copies them into the shape on request; an accepted
 * change calls shapeChanged().
 */
#include "platform/physics/PlaneCollider.h"

namespace lanesplit {

void PlaneCollider::setCenter(Vector3 center) {
    if (refuse("centre", center.isFinite())) return;
    center_ = center;
    shapeChanged();
}

void PlaneCollider::setNormal(Vector3 normal) {
    // A zero normal has no direction, so it is refused. An accepted one is stored at the length
    // given.
    if (refuse("normal", normal.isFinite() && normal.sqrMagnitude() > 0.0f)) return;
    normal_ = normal;
    shapeChanged();
}

ColliderShape PlaneCollider::shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Plane;
    shape.center = center_;
    shape.normal = normal_;
    return shape;
}

void PlaneCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v.field("center", center_);
    v.field("normal", normal_);
}

}  // namespace lanesplit
