/*
 * Drives a rider's animator from the bike's controller. awake looks both up and stores the seat
 * pose that CrashPlayer later restores; update needs both, the IK pass only the animator. The
 * animator's enabled flag links the crash to the IK pass: while the sequence has it off, hands and
 * feet are not pinned.
 */
#include "rider/DollAnim.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Mathf.h"
#include "platform/outside/RaceMotorbike.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace lanesplit {

namespace {

constexpr float kLeftFootSpeed = 30.0f;  // the controller's speed unit: the left foot is placed above this
constexpr float kCrashSeconds = 5.0f;    // s of scaled time the crash holds the rider
constexpr float kLeanFollow = 4.0f;      // 1/s: how fast the smoothed lean closes on the lean

Animator* animatorOn(const Ref<Transform>& player) {
    return player ? player->gameObject().getComponent<Animator>() : nullptr;
}

}  // namespace

void DollAnim::awake() {
    if (myBike) BikeScript = myBike->gameObject().getComponent<RaceMotorbike>();
    animator = animatorOn(player);
    // The pose is kept relative to the parent, so CrashPlayer can seat the rider again wherever
    // the parent has moved meanwhile.
    if (player) {
        myPosition = player->localPosition();
        myRotation = player->localRotation();
    }
    DisableRagdoll(false);
    if (myBike) bikeBody = myBike->gameObject().getComponent<Rigidbody>();
}

void DollAnim::DisableRagdoll(bool active) {
    if (player) ragdoll_.set(*player, active);
}

void DollAnim::update() {
    Animator* a = animator.get();
    const RaceMotorbike* bike = BikeScript.get();
    if (!a || !bike) return;
    a->setBool("grounded", true);
    a->setFloat("speed", bike->currentSpeed);
    const float lean = bike->lean;
    // The raw lean stands only when it is zero; otherwise a branch below overwrites it with the
    // smoothed value.
    a->setFloat("right", lean);
    const float dt = time().deltaTime();
    // The clamp keeps a frame longer than 0.25 s from overshooting the lean.
    const float follow = Mathf::clamp01(dt * kLeanFollow);
    // The side leaned to closes on the lean while the other fades at 1/s. With lean 0.5, right 0
    // and a 0.02 s frame, follow is 0.08 and right becomes 0.04, while a left of -0.5 fades to
    // -0.49.
    if (lean > 0.0f) {
        right = Mathf::clamp(right + (lean - right) * follow, 0.0f, 1.0f);
        left -= left * Mathf::clamp01(dt);
        a->setFloat("right", right);
    } else if (lean < 0.0f) {
        left = Mathf::clamp(left + (lean - left) * follow, -1.0f, 0.0f);
        right -= right * Mathf::clamp01(dt);
        a->setFloat("right", left);
    } else {
        right -= right * Mathf::clamp01(dt);
        left -= left * Mathf::clamp01(dt);
    }
}

void DollAnim::onAnimatorIk(int layerIndex) {
    (void)layerIndex;
    Animator* onPlayer = animatorOn(player);
    Animator* a = animator.get();
    // The enabled test looks at the animator now on the player, while the goals go to the one
    // stored in the field. A missing bike does not end the pass; it just leaves the left foot
    // unplaced.
    if (!onPlayer || !onPlayer->enabled() || !a) return;
    const RaceMotorbike* bike = BikeScript.get();
    // `speed` is never written, so `reversing` never stops the pass; kept as the shared scheme has it.
    // The left foot goes by the controller's own speed.
    IKPoints.pin(*a, ikActive, speed <= -1.0f, bike && bike->currentSpeed > kLeftFootSpeed);
}

Routine DollAnim::CrashPlayer() {
    if (Animator* onPlayer = animatorOn(player)) onPlayer->setEnabled(false);
    DisableRagdoll(false);
    co_await WaitSeconds{kCrashSeconds};
    // Looked up afresh, so no pointer is held across the wait and an empty player is skipped.
    if (Animator* onPlayer = animatorOn(player)) onPlayer->setEnabled(true);
    DisableRagdoll(false);
    if (Transform* p = player.get()) {
        p->setLocalPosition(myPosition);
        p->setLocalRotation(myRotation);
    }
}

// ragdoll_ is left out; fields that no handler reads are still visited.
void DollAnim::visitFields(FieldVisitor& v) {
    v.field("animator", animator);
    v.field("ikActive", ikActive);
    v.field("RestTime", RestTime);
    v.field("IKPoints", IKPoints);
    v.field("myBike", myBike);
    v.field("player", player);
    v.field("eventPoint", eventPoint);
    v.field("crashSound", crashSound);
    v.field("bikeBody", bikeBody);
    v.field("BikeScript", BikeScript);
    v.field("myPosition", myPosition);
    v.field("myRotation", myRotation);
    v.field("timer", timer);
    v.field("steer", steer);
    v.field("speed", speed);
    v.field("groundedTime", groundedTime);
    v.field("grounded", grounded);
    v.field("right", right);
    v.field("left", left);
}

}  // namespace lanesplit
