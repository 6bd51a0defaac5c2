/*
 * Each physics step, fixedUpdate() sizes the velocity record to the body list, asks settling()
 * whether the whole ragdoll is nearly at rest, damps it and counts slow steps if so, and finally
 * records the velocities it leaves behind. settling() reads that record by index, so the resize
 * has to come before it and the recording after the damping.
 */
#include "rider/RagdollRest.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace lanesplit {

namespace {

// Physics steps in a row a settling ragdoll must stay below the sleep speed before it sleeps: a
// body at the top of its flight is slow for a step, not settled.
constexpr int kSleepAfter = 5;

bool simulated(const Rigidbody* body) { return body && body->isActiveAndEnabled() && !body->isKinematic(); }

}  // namespace

// One body that is too fast, spins too fast or is falling vetoes the whole ragdoll. With no
// simulated body the result is false, so an empty list never counts as settling.
bool RagdollRest::settling() const {
    const Vector3 gravity = engine().service<Physics>().gravity();
    const float g = gravity.magnitude();
    // Without gravity this stays zero, which makes the falling test below compare 0 > 0 and never
    // veto.
    const Vector3 down = g > 0.0f ? gravity / g : Vector3::zero();
    // With gravity 9.81 and a 0.02 s step the limit is about 0.098 m/s, while free fall gains
    // about 0.196.
    const float falling = 0.5f * g * time().deltaTime();  // m/s gained downwards in a step
    bool any = false;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Rigidbody* body = bodies[i].get();
        if (!simulated(body)) continue;
        const Vector3 v = body->velocity();
        if (v.sqrMagnitude() >= restSpeed * restSpeed) return false;
        if (body->angularVelocity().sqrMagnitude() >= restSpin * restSpin) return false;
        if (Vector3::dot(v - lastVelocity_[i], down) > falling) return false;
        any = true;
    }
    return any;
}

void RagdollRest::fixedUpdate() {
    lastVelocity_.resize(bodies.size());
    if (settling()) {
        // The clamp keeps the factor within 0..1, so a restDamping outside its range can neither
        // speed bodies up nor reverse them.
        const float keep = 1.0f - std::clamp(restDamping, 0.0f, 1.0f);
        bool slow = true;
        for (const Ref<Rigidbody>& ref : bodies) {
            Rigidbody* body = ref.get();
            // Sleeping bodies are skipped and so do not hold the slow count back.
            if (!simulated(body) || body->isSleeping()) continue;
            body->setVelocity(body->velocity() * keep);
            body->setAngularVelocity(body->angularVelocity() * keep);
            // Judged on the velocity after damping; one body at or above sleepSpeed restarts the
            // count.
            slow = slow && body->velocity().sqrMagnitude() < sleepSpeed * sleepSpeed;
        }
        slowSteps_ = slow ? slowSteps_ + 1 : 0;
        if (slowSteps_ >= kSleepAfter) {
            for (const Ref<Rigidbody>& ref : bodies) {
                if (simulated(ref.get())) ref->sleep();
            }
        }
    } else {
        slowSteps_ = 0;
    }
    // Taken after damping, so the next step's gain is not hidden by this step's cut.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Rigidbody* body = bodies[i].get();
        lastVelocity_[i] = simulated(body) ? body->velocity() : Vector3::zero();
    }
}

void RagdollRest::visitFields(FieldVisitor& v) {
    v.field("bodies", bodies);
    v.field("restSpeed", restSpeed);
    v.field("restSpin", restSpin);
    v.field("restDamping", restDamping);
    v.field("sleepSpeed", sleepSpeed);
}

}  // namespace lanesplit
