#pragma once

#include "platform/scene/Component.h"

namespace lanesplit {

// A trigger volume that destroys the traffic cars entering it: a collider tagged "AIVehicle"
// that enters takes its car with it (the object of the rigid body it belongs to, or its own object
// when it belongs to none). A car's tagged parts are children of the car, and destroying only the
// part would leave the car driving on without it.
class DestroyAi : public ComponentOf<DestroyAi> {
public:
    void onTriggerEnter(Collider& other) override;
    void visitFields(FieldVisitor& v) override;

    // Read-out for ride summaries: cars destroyed so far.
    int destroyedCount() const { return destroyedCount_; }

private:
    int destroyedCount_ = 0;
};

}  // namespace lanesplit
