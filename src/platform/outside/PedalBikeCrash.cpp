#include "platform/outside/PedalBikeCrash.h"

#include <cmath>

#include "platform/physics/Collision.h"
#include "platform/physics/LeanController.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

float PedalBikeCrash::tilt() const { return Vector3::angle(transform().up(), Vector3::up()); }

void PedalBikeCrash::fixedUpdate() {
    followFlag();
    if (!isCrashed && tilt() > crashAngle) crashNow();
}

void PedalBikeCrash::onCollisionEnter(const Collision& collision) {
    if (isCrashed || collision.contacts.empty()) return;
    // The closing speed along the contact normal: a scrape along a wall or the ground is no hit.
    const float closing = std::fabs(Vector3::dot(collision.relativeVelocity, collision.contacts.front().normal));
    if (closing >= crashSpeed) crashNow();
}

void PedalBikeCrash::crashNow() {
    isCrashed = true;
    followFlag();
}

// Keeps the balance and the counts in step with the flag, whoever set or cleared it.
void PedalBikeCrash::followFlag() {
    if (isCrashed == wasCrashed_) return;
    wasCrashed_ = isCrashed;
    if (isCrashed) ++crashes;
    else ++recoveries;
    if (LeanController* hold = balance.get()) hold->setEnabled(!isCrashed);
}

void PedalBikeCrash::visitFields(FieldVisitor& v) {
    v.field("balance", balance);
    v.field("crashAngle", crashAngle);
    v.field("crashSpeed", crashSpeed);
    v.field("isCrashed", isCrashed);
    v.field("crashes", crashes);
    v.field("recoveries", recoveries);
}

}  // namespace lanesplit
