/*
 * Keeps a capsule's measurements and axis, refusing non-finite numbers before they are stored, and
 * passes accepted changes on to the physics world.
 */
#include "platform/physics/CapsuleCollider.h"

#include <cmath>

namespace lanesplit {

void CapsuleCollider::setCenter(Vector3 center) {
    if (refuse("centre", center.isFinite())) return;
    center_ = center;
    shapeChanged();
}

void CapsuleCollider::setRadius(float radius) {
    if (refuse("radius", std::isfinite(radius))) return;
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    if (refuse("height", std::isfinite(height))) return;
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int direction) {
    // An axis out of range is clamped rather than refused: -1 becomes 0 and 5 becomes 2, so this
    // setter stores only 0, 1 or 2.
    direction_ = direction < 0 ? 0 : (direction > 2 ? 2 : direction);
    shapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.center = center_;
    shape.radius = radius_;
    shape.height = height_;
    shape.direction = direction_;
    return shape;
}

void CapsuleCollider::visitFields(FieldVisitor& v) {
    // The base goes first, so the trigger flag and friction are visited ahead of the geometry.
    Collider::visitFields(v);
    v.field("center", center_);
    v.field("radius", radius_);
    v.field("height", height_);
    v.field("direction", direction_);
}

}  // namespace lanesplit
