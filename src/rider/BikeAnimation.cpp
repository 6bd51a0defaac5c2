/*
 * Turns a MotorbikeDrive's speed, steering and ground contact into animator input, and takes the
 * rider through a crash and back to the seat. A physics step counts timer down, probes ahead,
 * holds the rider in place unless a crash is running, and last feeds the animator. crashStart
 * loads timer; the first ridingHold after it runs out finds drive.crash still set and closes the
 * crash. Slow motion runs beside this as a coroutine on real time, with SlowTime marking that it
 * is under way.
 */
#include "rider/BikeAnimation.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/outside/CameraPostEffects.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/RaceDirector.h"
#include "platform/outside/RaceHud.h"
#include "platform/outside/RiderCameraRig.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "shell/AdmobManager.h"

namespace lanesplit {

namespace {

constexpr float kProbeLength = 0.8f;     // m ahead of eventPoint
constexpr float kCrashSpeed = 50.0f;     // km/h: a probe hit above this is a crash
constexpr float kSteerSpeed = 50.0f;     // km/h: steering reaches the animator above this
constexpr float kLeftFootSpeed = 30.0f;  // km/h: the left foot is placed above this
constexpr int kPassLayer = 9;            // a probe hit on this layer is no crash
constexpr int kStopLayer = 10;           // a probe hit on this layer at speed ends the step
constexpr float kSlowScale = 0.65f;      // time scale of the slow motion
constexpr float kSlowSeconds = 5.0f;     // s of real time at the slow scale
constexpr float kWashedOut = -0.744f;    // saturation during the slow motion
constexpr float kRecovering = -0.157f;   // saturation after it
constexpr float kRecoverSeconds = 1.0f;  // s of real time before the time scale is back
constexpr float kFadeSpeed = 0.5f;       // opacity per second of the fade after a crash
constexpr int kInterstitialCrash = 3;    // the crash that asks for an interstitial

Animator* animatorOn(const Ref<Transform>& player) {
    return player ? player->gameObject().getComponent<Animator>() : nullptr;
}

}  // namespace

void BikeAnimation::awake() {
    if (myBike) BikeScript = myBike->gameObject().getComponent<MotorbikeDrive>();
    animator = animatorOn(player);
    // The pose is relative to the parent the rider has now, and ridingHold applies it under
    // MainBody, so the two match only if the rider starts as a child of MainBody.
    if (player) {
        myPosition = player->localPosition();
        myRotation = player->localRotation();
    }
    if (myBike) bikeBody = myBike->gameObject().getComponent<Rigidbody>();
}

void BikeAnimation::DisableRagdoll(bool active) {
    if (player) ragdoll_.set(*player, active);
}

void BikeAnimation::fixedUpdate() {
    MotorbikeDrive* drive = BikeScript.get();
    if (!drive) return;
    const float dt = time().deltaTime();
    if (timer > 0.0f) timer -= dt;
    // A true result skips the hold and the animator feed, but the countdown has already moved, so
    // a crash due to end waits for a later step.
    if (probe(*drive)) return;
    if (timer <= 0.0f) ridingHold(*drive);
    feedAnimator(*drive, dt);
}

bool BikeAnimation::probe(MotorbikeDrive& drive) {
    if (!eventPoint) return false;
    // In the air the ray tips about 14 degrees below forward (0.25 down for 1 ahead).
    const Vector3 direction = drive.grounded ? eventPoint->forward()
                                             : eventPoint->transformDirection(Vector3(0.0f, -0.25f, 1.0f)).normalized();
    RaycastHit hit;
    if (!engine().service<Physics>().raycast(eventPoint->position(), direction, hit, kProbeLength)) return false;
    if (!(drive.speed > kCrashSpeed) || !hit.collider) return false;
    const int layer = hit.collider->gameObject().layer();
    if (layer == kStopLayer) return true;
    if (layer != kPassLayer) crashStart(drive);
    return false;
}

void BikeAnimation::crashStart(MotorbikeDrive& drive) {
    DisableRagdoll(true);
    if (player) {
        if (crashSound) {
            if (AudioSource* source = crashSound->gameObject().getComponent<AudioSource>()) {
                if (!source->isPlaying()) source->play();
            }
        }
        player->setParent(nullptr, true);
    }
    if (Animator* onPlayer = animatorOn(player)) onPlayer->setEnabled(false);
    drive.crash = true;
    // A further hit during a crash loads the full RestTime again.
    timer = RestTime;
    // startRoutine reaches the first wait before SlowTime is assigned, so the sequence must
    // suspend before it resets SlowTime, or this assignment would undo the reset.
    if (!SlowTime) SlowTime = startRoutine(SlowTimeScale());
}

void BikeAnimation::ridingHold(MotorbikeDrive& drive) {
    if (Animator* onPlayer = animatorOn(player)) onPlayer->setEnabled(true);
    DisableRagdoll(false);
    Transform* mainBody = drive.bikeSetting.MainBody.get();
    if (player && mainBody) {
        // The parent is set first because the local pose below is measured from it.
        if (player->parent() != mainBody) player->setParent(mainBody, true);
        player->setLocalPosition(myPosition);
        player->setLocalRotation(myRotation);
    }
    // crashEnd clears the flag, so it runs once per crash although this method runs on every
    // riding step.
    if (drive.crash) crashEnd(drive);
    timer = 0.0f;
}

void BikeAnimation::crashEnd(MotorbikeDrive& drive) {
    if (RaceHud* hud = RaceHud::instance(engine())) startRoutine(hud->ScreenFadeOut(kFadeSpeed));
    if (RaceDirector* director = RaceDirector::instance(engine())) {
        if (RiderCameraRig* rig = director->bikeCameraRig.get()) rig->RestBike();
    }
    drive.crash = false;
    drive.crashed += 1;
    // Tested for equality after the increment, so going from 2 to 3 asks and later crashes do not.
    if (drive.crashed == kInterstitialCrash) {
        if (AdmobManager* ads = AdmobManager::Instance(engine())) ads->ShowInterstitialAd();
    }
}

void BikeAnimation::feedAnimator(MotorbikeDrive& drive, float dt) {
    // grounded still holds the previous step's value here. Otherwise steering falls by 20 per
    // second: with 0.02 s steps, 1 goes to 0.6, 0.2, then 0.
    if (drive.speed > kSteerSpeed && grounded) steer = drive.steer;
    else steer = Mathf::moveTowards(steer, 0.0f, dt * 20.0f);

    if (drive.grounded) {
        groundedTime = 2.0f;
        grounded = true;
    } else {
        // Contact outlasts the wheels by about 0.2 s (2.0 falling at 10 per second), so a short
        // hop does not flip the animator's flag. The equality test relies on moveTowards landing
        // exactly on its target.
        groundedTime = Mathf::moveTowards(groundedTime, 0.0f, dt * 10.0f);
        if (groundedTime == 0.0f) grounded = false;
    }

    speed = drive.currentGear <= 0 && drive.Backward ? -drive.speed : drive.speed;

    if (Animator* a = animator.get()) {
        a->setFloat("speed", speed);
        a->setFloat("right", steer);
        a->setBool("grounded", grounded);
    }
}

void BikeAnimation::onAnimatorIk(int layerIndex) {
    (void)layerIndex;
    Animator* onPlayer = animatorOn(player);
    Animator* a = animator.get();
    // crashStart disables the animator, so hands and feet are not pinned to the bike while the
    // rider is thrown.
    if (!onPlayer || !onPlayer->enabled() || !a) return;
    const MotorbikeDrive* drive = BikeScript.get();
    // Backing up (below -1 km/h) only the left hand holds on; the left foot comes down above kLeftFootSpeed.
    IKPoints.pin(*a, ikActive, speed <= -1.0f, drive && drive->speed > kLeftFootSpeed);
}

void BikeAnimation::onCollisionEnter(const Collision& collision) {
    const GameObject* other = collision.gameObject();
    // This does not load timer, so outside a crash the next ridingHold switches the ragdoll off
    // again.
    if (other && !other->compareTag("Player")) DisableRagdoll(true);
}

// Looked up afresh on each call, because the current camera can change during the waits of
// SlowTimeScale; null if a link is absent.
CameraPostEffects* BikeAnimation::cameraEffects() const {
    RaceDirector* director = RaceDirector::instance(engine());
    RiderCameraRig* rig = director ? director->bikeCameraRig.get() : nullptr;
    Camera* camera = rig ? rig->CurrentCamera.get() : nullptr;
    return camera ? camera->gameObject().getComponent<CameraPostEffects>() : nullptr;
}

Routine BikeAnimation::SlowTimeScale() {
    if (CameraPostEffects* effects = cameraEffects()) effects->Saturation = kWashedOut;
    time().setTimeScale(kSlowScale);
    // Real seconds, since 5 scaled seconds at 0.65 would last about 7.7. The crash countdown is
    // scaled, so a RestTime of 5 takes about 7.1 real seconds: 6 slowed ones count 3.9, then 1.1
    // at full speed.
    co_await WaitRealSeconds{kSlowSeconds};
    if (CameraPostEffects* effects = cameraEffects()) effects->Saturation = kRecovering;
    co_await WaitRealSeconds{kRecoverSeconds};
    time().setTimeScale(1.0f);
    // Lets the next crash start a new sequence. The handle holds only a weak reference, so
    // dropping it here does not destroy the running coroutine.
    SlowTime.reset();
    co_await NextFrame{};
}

void BikeAnimation::abandonSlowMotion() {
    // With no slow motion under way the time scale is left as it is, which also makes a second
    // call harmless when onDestroy follows onDisable.
    if (!SlowTime) return;
    // The sequence stops with its object or component: the game must not stay slowed.
    time().setTimeScale(1.0f);
    SlowTime.reset();
}

void BikeAnimation::onDisable() {
    // Disabling just the component on an active object does not cut the slow motion short here.
    if (!gameObject().activeInHierarchy()) abandonSlowMotion();
}

void BikeAnimation::onDestroy() { abandonSlowMotion(); }

void BikeAnimation::visitFields(FieldVisitor& v) {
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
}

}  // namespace lanesplit
