/*
 * Turns local poses into world ones and requested world poses back into local ones. Setters given
 * a world value convert it through the parent and store only the local result, which marks the
 * cached world values stale here and below; the refresh functions recompute them on the next read.
 * Re-parenting changes the parent pointer and the child list together, and the upward walks rely
 * on the parent chain having no cycle.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace lanesplit {

namespace {
// A zero scale axis cannot be undone, so it yields 0 instead of infinity or NaN: (6, 4, 2) by (2,
// 0, 1) gives (3, 0, 2).
Vector3 divideSafe(Vector3 v, Vector3 scale) {
    return {scale.x != 0.0f ? v.x / scale.x : 0.0f, scale.y != 0.0f ? v.y / scale.y : 0.0f,
            scale.z != 0.0f ? v.z / scale.z : 0.0f};
}
}  // namespace

void Transform::invalidateChildren(std::uint8_t bits) {
    for (Transform* child : children_) {
        // All the requested bits must be set to skip: for position and rotation (3), a child at 1
        // is still visited, one at 7 is not.
        if ((child->stale_ & bits) == bits) continue;
        child->stale_ |= bits;
        if (!child->children_.empty()) child->invalidateChildren(bits);
    }
}

void Transform::refreshPosition() const {
    if (parent_) {
        // The parent's own position is brought up to date too, so a stale parent never has a
        // fresh child (the rule invalidateChildren relies on).
        if (parent_->stale_ & kPosition) parent_->refreshPosition();
        // Walks the local poses up to the root, so no cached world value enters the result.
        position_ = parent_->transformPoint(localPosition_);
    } else {
        position_ = localPosition_;
    }
    stale_ &= std::uint8_t(~kPosition);
}

void Transform::refreshRotation() const {
    rotation_ = parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
    // The inverse is only marked, and computed when asked for: stale bits 3 become 9, leaving
    // position stale too.
    stale_ = std::uint8_t((stale_ & ~kRotation) | kInverseRotation);
}

void Transform::refreshScale() const {
    const Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::one();
    // Multiplies per axis and ignores rotation: parent (2, 1, 1) and local (3, 1, 1) give (6, 1,
    // 1) however the child is turned.
    lossyScale_ = Vector3::scale(parentScale, localScale_);
    stale_ &= std::uint8_t(~kScale);
}

Quaternion Transform::inverseRotation() const {
    if (stale_ & (kRotation | kInverseRotation)) {
        inverseRotation_ = Quaternion::inverse(rotation());
        // Must follow the rotation() call, whose refresh sets this bit again.
        stale_ &= std::uint8_t(~kInverseRotation);
    }
    return inverseRotation_;
}

void Transform::copyLocalPose(const Transform& from) {
    localPosition_ = from.localPosition_;
    localRotation_ = from.localRotation_;
    localScale_ = from.localScale_;
    invalidate(kWorld, kWorld);
}

void Transform::setPosition(Vector3 position) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(position) : position);
}

void Transform::setRotation(Quaternion rotation) {
    setLocalRotation(parent_ ? parent_->inverseRotation() * rotation : rotation);
}

void Transform::setPositionAndRotation(Vector3 position, Quaternion rotation) {
    // Both conversions read only the parent's pose, so neither step disturbs the other.
    setPosition(position);
    setRotation(rotation);
}

Vector3 Transform::transformPoint(Vector3 point) const {
    // Into each parent's frame in turn, up to the world's.
    for (const Transform* at = this; at; at = at->parent_) {
        // Scale, then rotate, then shift: with scale 2, no rotation and position (1, 0, 0), the
        // point (3, 0, 0) becomes (7, 0, 0).
        point = at->localPosition_ + at->localRotation_ * Vector3::scale(at->localScale_, point);
    }
    return point;
}

Vector3 Transform::inverseTransformPoint(Vector3 point) const {
    // Recurses to the root first, so the outermost frame is undone before the inner ones.
    const Vector3 inParent = parent_ ? parent_->inverseTransformPoint(point) : point;
    return divideSafe(Quaternion::inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::transformVector(Vector3 vector) const {
    const Vector3 inParent = localRotation_ * Vector3::scale(localScale_, vector);
    return parent_ ? parent_->transformVector(inParent) : inParent;
}

Vector3 Transform::inverseTransformVector(Vector3 vector) const {
    const Vector3 inParent = parent_ ? parent_->inverseTransformVector(vector) : vector;
    return divideSafe(Quaternion::inverse(localRotation_) * inParent, localScale_);
}

void Transform::translate(Vector3 offset, Space relativeTo) {
    // A Self offset is rotated but not scaled, so (0, 0, 1) moves one world unit at any scale.
    setPosition(position() + (relativeTo == Space::Self ? transformDirection(offset) : offset));
}

void Transform::rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion turn = Quaternion::euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self) setLocalRotation(localRotation_ * turn);
    else setRotation(turn * rotation());
}

void Transform::rotate(Vector3 axis, float degrees, Space relativeTo) {
    const Quaternion turn = Quaternion::angleAxis(degrees, axis);
    if (relativeTo == Space::Self) setLocalRotation(localRotation_ * turn);
    else setRotation(turn * rotation());
}

void Transform::rotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion turn = Quaternion::angleAxis(degrees, axis);
    // Half a turn about the y axis through the origin takes (1, 0, 0) to (-1, 0, 0); the same turn
    // then applies to the rotation.
    setPosition(point + turn * (position() - point));
    setRotation(turn * rotation());
}

void Transform::lookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 direction = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (direction.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::lookRotation(direction, worldUp));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(*this)) return;  // would make a cycle
    // Read before detaching, while the old parent still counts towards them.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    detachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    gameObject().scene().noteStructureChange();
    // Needed for a former root, where detachFromParent returns early without invalidating
    // anything.
    invalidate(kWorld, kWorld);
    if (worldPositionStays) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        // World scale 6 under a parent of scale 2 becomes local 3; an axis where the parent's
        // scale is zero becomes 0.
        setLocalScale(divideSafe(worldScale, parent_ ? parent_->lossyScale() : Vector3::one()));
    }
    // Comes last, so that whatever it sets off sees the new parent and the final pose.
    gameObject().refreshActiveInHierarchy();
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // Keeps the order of the remaining siblings; those after the removed one move down an index.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    gameObject().scene().noteStructureChange();
    invalidate(kWorld, kWorld);
}

Transform& Transform::root() {
    Transform* at = this;
    while (at->parent_) at = at->parent_;
    return *at;
}

Transform* Transform::getChild(int index) const {
    // Negative indices are rejected before the cast, which would turn them into huge positions.
    return index >= 0 && index < childCount() ? children_[std::size_t(index)] : nullptr;
}

Transform* Transform::find(std::string_view name) const {
    for (Transform* child : children_) {
        // Among children sharing a name, the first in list order wins.
        if (child->gameObject().name() == name) return child;
    }
    return nullptr;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    // Starts at the transform itself, so it counts as its own child.
    for (const Transform* at = this; at; at = at->parent_) {
        if (at == &ancestor) return true;
    }
    return false;
}

int Transform::siblingIndex() const {
    // A root also reports 0, the same as a first child.
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    return int(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

}  // namespace lanesplit
