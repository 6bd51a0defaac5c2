#pragma once

#include "platform/physics/Collider.h"

namespace lanesplit {

// A capsule centred at `center` along one of the object's axes; `height` includes both caps.
class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    void setDirection(int direction);

    ColliderShape shape() const override;
    void visitFields(FieldVisitor& v) override;

private:
    Vector3 center_;       // metres, object frame
    float radius_ = 0.5f;  // metres, default 0.5
    float height_ = 2.0f;  // metres, default 2
    int direction_ = 1;    // 0 = x, 1 = y (default), 2 = z
};

}  // namespace lanesplit
