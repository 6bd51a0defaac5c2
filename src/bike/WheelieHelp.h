#pragma once

#include "platform/scene/Component.h"

namespace lanesplit {

class Rigidbody;
class WheelCollider;

// Wheelie assist for a motorbike's root object: once the bike has stood on its rear wheel alone
// its yaw is frozen, and while the rear wheel is down and the nose more than 30 degrees up a fixed
// torque pushes the nose down so a wheelie does not go over backwards.
class WheelieHelp : public ComponentOf<WheelieHelp> {
public:
    Ref<WheelCollider> rearWheel;
    Ref<WheelCollider> frontWheel;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    Ref<Rigidbody> rb;
};

}  // namespace lanesplit
