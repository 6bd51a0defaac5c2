#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class RiderCameraRig;
class TouchInputBridge;
class controlHub;

// Rides an outside-driven motorbike from the rider input record: every physics step it passes the
// record through the camera rig's rider commands, so keyboard, script or replay ride the drive as
// they ride the own bike. Vertical above 0 is the throttle, below 0 the brake (reverse from a
// standstill), Horizontal the steering, the rear brake the hand brake, and a press of restartBike
// resets the bike at the last passed node. Without a record (none set
// and none on "gameScenario") it reads the input axes "Vertical" and "Horizontal" instead.
//
// The on-screen controls come first: while any button of `touch` is held or its input has not yet
// fallen back to 0, the adapter writes nothing and the touch bridge's commands ride the bike; the
// step after the last button is let go the record rides it again. The shift command (the nitro)
// is the touch bridge's alone.
class RiderHubDriveInput : public ComponentOf<RiderHubDriveInput> {
public:
    Ref<controlHub> record;       // the record to read; found on "gameScenario" when left empty
    Ref<RiderCameraRig> rig;      // the rig whose commands drive the bike
    Ref<TouchInputBridge> touch;  // the on-screen controls it yields to; none: it never yields

    // A button of `touch` is held or still has input.
    bool touchInUse() const;

    void start() override;
    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    bool restartHeld_ = false;  // restartBike was set at the last step
};

}  // namespace lanesplit
