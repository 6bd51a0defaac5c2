#pragma once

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
class RaceMotorbike;
class Rigidbody;
class Transform;

// Animates the rider of a motorbike moved by the outside RaceMotorbike: every frame the animator
// gets "grounded" (always true), "speed" and a smoothed lean as "right"; the IK pass pins hands
// and feet to IKPoints. No probe, no riding hold, no slow motion: CrashPlayer is a sequence other
// code may start, which holds the rider stiff in its last pose for 5 s and then seats it again.
// Lives on the rider's root (`player`, with the Animator).
class DollAnim : public ComponentOf<DollAnim> {
public:
    Ref<Animator> animator;         // the animator on `player` (filled when created)
    bool ikActive = false;          // place hands and feet on IKPoints
    float RestTime = 5.0f;          // s; kept for the scene, read by no handler
    IKPointsClass IKPoints;         // the four targets on the bike
    Ref<Transform> myBike;          // the bike: its RaceMotorbike and rigid body
    Ref<Transform> player;          // the rider's root: the animator; it and its descendants the ragdoll
    Ref<Transform> eventPoint;      // kept for the scene, read by no handler
    Ref<AudioSource> crashSound;    // kept for the scene, read by no handler
    Ref<Rigidbody> bikeBody;        // the bike's rigid body (filled when created; nothing reads it)
    Ref<RaceMotorbike> BikeScript;  // the controller on myBike (filled when created)
    Vector3 myPosition;             // the rider's seat position under its parent (filled when created)
    Quaternion myRotation;          // the rider's seat rotation under its parent (filled when created)
    float timer = 0.0f;             // read by no handler
    float steer = 0.0f;             // read by no handler
    float speed = 0.0f;             // read by the IK pass, never written
    float groundedTime = 0.0f;      // read by no handler
    bool grounded = true;           // read by no handler
    float right = 0.0f;             // smoothed lean to the right, 0..1
    float left = 0.0f;              // smoothed lean to the left, -1..0

    // The ragdoll switch, as BikeAnimation's: true on, false off.
    void DisableRagdoll(bool active);
    // The crash sequence; the caller starts it on this component.
    Routine CrashPlayer();

    void awake() override;
    void update() override;
    void onAnimatorIk(int layerIndex) override;
    void visitFields(FieldVisitor& v) override;

private:
    RagdollSwitch ragdoll_;
};

}  // namespace lanesplit
