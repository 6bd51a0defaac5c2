#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class WheelCollider;

// A simple test car: once the space key has gone down, both rear wheels get enginePower of motor
// torque every frame, for good.
class carScript : public ComponentOf<carScript> {
public:
    Ref<WheelCollider> wheelRR;
    Ref<WheelCollider> wheelRL;
    int enginePower = 0;  // motor torque on each rear wheel once started, N m

    bool started() const { return go; }

    void start() override {}
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    bool go = false;  // set by the first press of space; never cleared
};

}  // namespace lanesplit
