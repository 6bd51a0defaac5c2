#pragma once

#include "platform/physics/Collider.h"

namespace lanesplit {

// A sphere centred at `center` in the object's frame.
class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    float radius() const { return radius_; }
    void setRadius(float radius);

    ColliderShape shape() const override;
    void visitFields(FieldVisitor& v) override;

private:
    Vector3 center_;       // metres, object frame
    float radius_ = 0.5f;  // metres, default 0.5
};

}  // namespace lanesplit
