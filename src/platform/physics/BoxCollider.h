#pragma once

#include "platform/physics/Collider.h"

namespace lanesplit {

// A box centred at `center`, with full edge lengths `size`, in the object's frame.
class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    Vector3 size() const { return size_; }
    void setSize(Vector3 size);

    ColliderShape shape() const override;
    void visitFields(FieldVisitor& v) override;

private:
    Vector3 center_;                 // metres, object frame
    Vector3 size_ = Vector3::one();  // metres, default 1 x 1 x 1
};

}  // namespace lanesplit
