#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class RiderCameraRig;
class controlHub;

// Rides an outside-driven motorbike from the rider input record: every physics step it passes the
// record through the camera rig's rider commands, so keyboard, script or replay ride the drive as
// they ride the own bike. Vertical above 0 is the throttle, below 0 the brake (reverse from a
// standstill), Horizontal the steering, the rear brake the hand brake. Without a record (none set
// and none on "gameScenario") it reads the input axes "Vertical" and "Horizontal" instead.
class RiderHubDriveInput : public ComponentOf<RiderHubDriveInput> {
public:
    Ref<controlHub> record;   // the record to read; found on "gameScenario" when left empty
    Ref<RiderCameraRig> rig;  // the rig whose commands drive the bike

    void start() override;
    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
