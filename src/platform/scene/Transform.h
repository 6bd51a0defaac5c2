#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace lanesplit {

enum class Space { Self, World };

// Position, rotation and scale of a scene object, relative to its parent.
//
// The world position, rotation (and its inverse) and lossy scale are cached. Changing a local or
// world pose, or the parent, marks the transform and its descendants stale; the next read
// recomputes the value once, with the same arithmetic as an uncached walk up the parent chain, so
// cached and uncached results are bit for bit the same.
class Transform : public ComponentOf<Transform> {
public:
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 position) {
        localPosition_ = position;
        invalidate(kPosition, kPosition);
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion rotation) {
        localRotation_ = rotation.normalized();
        invalidate(kRotation, kRotation | kPosition);
    }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 scale) {
        localScale_ = scale;
        invalidate(kScale, kScale | kPosition);
    }
    // The whole local pose taken as it stands, without renormalising the rotation: a scene read
    // from a file gets back the exact values it was saved with.
    void setLocalPose(Vector3 position, Quaternion rotation, Vector3 scale) {
        localPosition_ = position;
        localRotation_ = rotation;
        localScale_ = scale;
        invalidate(kWorld, kWorld);
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 degrees) { setLocalRotation(Quaternion::euler(degrees)); }

    Vector3 position() const {
        if (stale_ & kPosition) refreshPosition();
        return position_;
    }
    void setPosition(Vector3 position);
    Quaternion rotation() const {
        if (stale_ & kRotation) refreshRotation();
        return rotation_;
    }
    void setRotation(Quaternion rotation);
    void setPositionAndRotation(Vector3 position, Quaternion rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 degrees) { setRotation(Quaternion::euler(degrees)); }
    Vector3 lossyScale() const {
        if (stale_ & kScale) refreshScale();
        return lossyScale_;
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    // Local to world and back: points take position, rotation and scale; directions rotation only;
    // vectors rotation and scale.
    Vector3 transformPoint(Vector3 point) const;
    Vector3 inverseTransformPoint(Vector3 point) const;
    Vector3 transformDirection(Vector3 direction) const { return rotation() * direction; }
    Vector3 inverseTransformDirection(Vector3 direction) const { return inverseRotation() * direction; }
    Vector3 transformVector(Vector3 vector) const;
    Vector3 inverseTransformVector(Vector3 vector) const;

    void translate(Vector3 offset, Space relativeTo = Space::Self);
    void rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
    void rotateAround(Vector3 point, Vector3 axis, float degrees);
    void lookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
    void lookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { lookAt(target.position(), worldUp); }

    Transform* parent() const { return parent_; }
    // Counts the changes of the local pose and of the parent: a reader that kept a value worked out
    // from them (and from the parents' own counts) knows it still holds while the counts stand.
    std::uint64_t localEdits() const { return localEdits_; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* getChild(int index) const;
    // Direct child by name.
    Transform* find(std::string_view name) const;
    bool isChildOf(const Transform& ancestor) const;
    int siblingIndex() const;

private:
    friend class GameObject;
    friend class Scene;

    // Stale bits of the cached world values.
    static constexpr std::uint8_t kPosition = 1;
    static constexpr std::uint8_t kRotation = 2;
    static constexpr std::uint8_t kScale = 4;
    static constexpr std::uint8_t kWorld = kPosition | kRotation | kScale;
    // Set by each rotation refresh; the inverse is stale while either bit is.
    static constexpr std::uint8_t kInverseRotation = 8;

    void detachFromParent();
    // Local pose taken over as it stands (no renormalising), for copies.
    void copyLocalPose(const Transform& from);

    // Marks `own` stale here and `inherited` stale in every descendant. A descendant whose bits
    // are all stale already is skipped with its subtree: a stale bit is always stale below too,
    // since each refresh brings the parent's value up to date first.
    void invalidate(std::uint8_t own, std::uint8_t inherited) {
        ++localEdits_;
        stale_ |= own;
        if (!children_.empty()) invalidateChildren(inherited);
    }
    void invalidateChildren(std::uint8_t bits);
    void refreshPosition() const;
    void refreshRotation() const;
    void refreshScale() const;
    Quaternion inverseRotation() const;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable Vector3 position_;
    mutable Quaternion rotation_;
    mutable Quaternion inverseRotation_;
    mutable Vector3 lossyScale_ = Vector3::one();
    mutable std::uint8_t stale_ = kWorld | kInverseRotation;
    std::uint64_t localEdits_ = 0;
};

}  // namespace lanesplit
