#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class MotorbikeDrive;
class Rigidbody;

// The outside nitrous store of a motorbike drive. The rider's shift command (the drive's
// shiftCommand, which the rig's BikeShift stores and the touch controls' nitro button drives) is
// its nitro; the drive's own gear changes never fire it. While the command is on and the current
// tank is not empty, every physics step pushes the drive's body forward and drains the tank. A
// tank that runs dry is dropped and the next full one taken; with none left the boost stops.
class NitrousTank : public ComponentOf<NitrousTank> {
public:
    Ref<MotorbikeDrive> drive;        // the drive boosted
    int numberOfTanks = 0;            // tanks left, the current one included
    float timeToEmptyTank = 0.0f;     // s of boost left in the current tank
    float ogTimeToEmptyTanks = 0.0f;  // s of boost in a full tank
    float boostAcceleration = 0.0f;   // m/s^2 along the bike's forward axis while boosting

    bool boosting = false;     // the boost acted in the last physics step
    float usedSeconds = 0.0f;  // s of boost used since the start

    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
