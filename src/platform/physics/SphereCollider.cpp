/*
 * Stores a sphere's centre and radius and describes them as a ColliderShape. Each setter passes
 * its value through refuse() first, so a refused one leaves the field as it was and shapeChanged()
 * uncalled.
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

namespace lanesplit {

void SphereCollider::setCenter(Vector3 center) {
    if (refuse("centre", center.isFinite())) return;
    center_ = center;
    shapeChanged();
}

void SphereCollider::setRadius(float radius) {
    if (refuse("radius", std::isfinite(radius))) return;
    radius_ = radius;
    shapeChanged();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.center = center_;
    shape.radius = radius_;
    return shape;
}

void SphereCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v.field("center", center_);
    v.field("radius", radius_);
}

}  // namespace lanesplit
