/*
 * Keeps a box's centre and edge lengths, and passes each accepted change on to the physics world.
 */
#include "platform/physics/BoxCollider.h"

namespace lanesplit {

void BoxCollider::setCenter(Vector3 center) {
    // Refusing comes before the store, so a NaN or infinite centre leaves the old value and causes
    // no rebuild.
    if (refuse("centre", center.isFinite())) return;
    center_ = center;
    shapeChanged();
}

void BoxCollider::setSize(Vector3 size) {
    if (refuse("size", size.isFinite())) return;
    size_ = size;
    shapeChanged();
}

ColliderShape BoxCollider::shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.center = center_;
    shape.size = size_;
    return shape;
}

void BoxCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v.field("center", center_);
    v.field("size", size_);
}

}  // namespace lanesplit
