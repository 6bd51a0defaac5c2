/*
 * Spends nitrous time in physics steps: while the rider asks for boost, the step's seconds move
 * from the current tank to usedSeconds and push the drive's body in proportion.
 */
#include "platform/outside/NitrousTank.h"

#include <algorithm>

#include "platform/outside/MotorbikeDrive.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace lanesplit {

// The nitro is the rider's shift command (shiftCommand), not the drive's shift flag, which its
// gearbox also raises for every gear change.
void NitrousTank::fixedUpdate() {
    boosting = false;
    MotorbikeDrive* target = drive.get();
    if (!target || !target->shiftCommand || numberOfTanks <= 0) return;
    Rigidbody* body = target->getComponent<Rigidbody>();
    if (!body) return;
    const float dt = time().deltaTime();
    // The last step of a tank counts in part: with dt 0.02 and 0.005 s left, used is 0.005 and the
    // push is scaled by 0.25. A zero dt gives no use, so used / dt never divides by zero.
    const float used = std::min(dt, std::max(timeToEmptyTank, 0.0f));
    if (used > 0.0f) {
        body->addForce(target->transform().forward() * boostAcceleration * (used / dt), ForceMode::Acceleration);
        boosting = true;
        usedSeconds += used;
        timeToEmptyTank -= used;
    }
    // A tank found empty is also dropped here, without a push.
    if (timeToEmptyTank <= 0.0f) {
        --numberOfTanks;
        timeToEmptyTank = numberOfTanks > 0 ? ogTimeToEmptyTanks : 0.0f;
    }
}

void NitrousTank::visitFields(FieldVisitor& v) {
    v.field("drive", drive);
    v.field("numberOfTanks", numberOfTanks);
    v.field("timeToEmptyTank", timeToEmptyTank);
    v.field("ogTimeToEmptyTanks", ogTimeToEmptyTanks);
    v.field("boostAcceleration", boostAcceleration);
    v.field("boosting", boosting);
    v.field("usedSeconds", usedSeconds);
}

}  // namespace lanesplit
