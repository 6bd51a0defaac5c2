#pragma once

#include <optional>

#include "platform/animation/AvatarIKGoal.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "rider/IKPointsClass.h"
#include "rider/RagdollSwitch.h"

namespace lanesplit {

class Animator;
class AudioSource;
class CameraPostEffects;
class MotorbikeDrive;
class Rigidbody;
class Transform;

// Animates the rider of a motorbike moved by the outside MotorbikeDrive, and throws the rider off
// as a ragdoll when the bike hits something head on at speed.
//
// Lives on the rider's root (`player`, with the Animator), since the animator's IK pass calls the
// components of its own object. Every physics step: the crash countdown, the crash probe ahead of
// the bike, the riding hold (rider kinematic and seated under the bike's main body while no crash
// runs), and the animator's "speed", "right" and "grounded". In the IK pass hands and feet go to
// IKPoints. A crash switches the ragdoll on, detaches the rider, sets the drive's crash flag and
// runs slow motion with a washed-out picture; RestTime later the rider is seated again, the screen
// fades, the camera rig resets the bike, and the third crash asks for an interstitial.
class BikeAnimation : public ComponentOf<BikeAnimation> {
public:
    Ref<Animator> animator;       // the animator on `player` (filled when created)
    bool ikActive = false;        // place hands and feet on IKPoints
    float RestTime = 5.0f;        // s of scaled time a crash lasts before the rider is seated again
    IKPointsClass IKPoints;       // the four targets on the bike
    Ref<Transform> myBike;        // the bike: its MotorbikeDrive and rigid body
    Ref<Transform> player;        // the rider's root: the animator; it and its descendants the ragdoll
    Ref<Transform> eventPoint;    // origin and orientation of the crash probe
    Ref<AudioSource> crashSound;  // played when a crash starts

private:
    Ref<Rigidbody> bikeBody;  // the bike's rigid body (filled when created; nothing reads it)

public:
    Ref<MotorbikeDrive> BikeScript;         // the drive on myBike (filled when created)
    Vector3 myPosition;                     // the rider's seat position under its parent (filled when created)
    Quaternion myRotation;                  // the rider's seat rotation under its parent (filled when created)
    float timer = 0.0f;                     // s of crash left; 0 or less: riding
    float steer = 0.0f;                     // smoothed steering fed to the animator
    float speed = 0.0f;                     // signed speed fed to the animator, km/h
    float groundedTime = 0.0f;              // s of ground-contact grace left
    bool grounded = true;                   // smoothed ground contact
    std::optional<RoutineHandle> SlowTime;  // the slow-motion sequence while it runs

    // The ragdoll switch; in spite of the name, true switches the ragdoll on (bodies simulated,
    // colliders on), false off (bodies kinematic, colliders off).
    void DisableRagdoll(bool active);
    // The slow-motion sequence; the caller starts it.
    Routine SlowTimeScale();

    void awake() override;
    void fixedUpdate() override;
    void onAnimatorIk(int layerIndex) override;
    void onCollisionEnter(const Collision& collision) override;
    void onDisable() override;
    void onDestroy() override;
    void visitFields(FieldVisitor& v) override;

private:
    // The crash probe; true when it ends the physics step (a layer-10 hit at speed).
    bool probe(MotorbikeDrive& drive);
    void crashStart(MotorbikeDrive& drive);
    void ridingHold(MotorbikeDrive& drive);
    void crashEnd(MotorbikeDrive& drive);
    void feedAnimator(MotorbikeDrive& drive, float dt);
    // Puts the time scale back when the slow motion can no longer do it itself.
    void abandonSlowMotion();
    CameraPostEffects* cameraEffects() const;

    RagdollSwitch ragdoll_;
};

}  // namespace lanesplit
