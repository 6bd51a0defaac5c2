#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Rigidbody;
class WheelCollider;

// An anti-roll bar between the left and right wheel of one axle: every physics step it pushes the
// body up at the more compressed wheel and down at the other, in proportion to the difference of
// their suspension travels. Travel is read from one ground-hit record that both wheels write in
// turn, so with the right wheel in the air the bar does nothing at all.
class ESSpringBalance : public ComponentOf<ESSpringBalance> {
public:
    Ref<WheelCollider> m_mywheelleft;   // left wheel of the axle
    Ref<WheelCollider> m_mywheelright;  // right wheel of the axle
    Ref<Rigidbody> CarRigidBody;        // the car's rigid body, found before the first frame
    float AntiRollFactor = 0.0f;        // bar stiffness, N per unit of travel difference (travel 0..1)

    void start() override;
    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
