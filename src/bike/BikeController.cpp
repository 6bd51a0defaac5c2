/*
 * Runs a motorcycle on one rigid body and two wheel colliders. Each physics step derives engine
 * speed and gear from the rear wheel, poses the visible parts, turns the rider's input into
 * torques, steering and grip, and ends with the crash test. Balance is controlled through a marker
 * transform: stages move it, and syncCenterOfMass hands its local position to the body. The stages
 * share crashed, tmpMassShift, stiffPowerGain and the colliders' settings, which last from step to
 * step, so their order matters. start must come first, as it fills m_body and scales the power
 * fields.
 */
#include "bike/BikeController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/log/Precondition.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/MissingReference.h"
#include "platform/scene/RefLabel.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace lanesplit {

namespace {

// Per-step change of a spring being restored, N/m.
constexpr float kSpringStep = 500.0f;
// The start pose of a full restart.
constexpr Vector3 kStartPosition{0.0f, 1.0f, -11.0f};

}  // namespace

// ---- Set-up -------------------------------------------------------------------------------------

void BikeController::start() {
    ctrlHub = scene().find("gameScenario");
    outsideControls = ctrlHub ? ctrlHub->getComponent<controlHub>() : nullptr;

    Rigidbody* body = getComponent<Rigidbody>();
    // The set-up's preconditions, loud in checked builds.
    LANESPLIT_PRECONDITION(ctrlHub, RefLabel::path(*this, "ctrlHub"),
                           "no active scene object is named \"gameScenario\"");
    LANESPLIT_PRECONDITION(outsideControls, RefLabel::path(*this, "outsideControls"),
                           "\"gameScenario\" carries no controlHub");
    LANESPLIT_PRECONDITION(body, RefLabel::path(*this, "m_body"), "the bike's object has no Rigidbody");
    LANESPLIT_PRECONDITION(!GearRatio.empty(), RefLabel::path(*this, "GearRatio"), "has no gear");
    // Runs before the first use of CoM, the meshes and the colliders below, which are dereferenced
    // without a null test.
    if constexpr (kChecksOn) {
        for (const MissingReference& missing : missingRequiredReferences(*this)) {
            preconditionFailed(missing.text(), "required scene reference is missing");
        }
    }
    // The tensor is read before the centre of mass moves and written back after it, so the move
    // leaves the bike's inertia as it was.
    const Vector3 inertia = body->inertiaTensor();
    body->setCenterOfMass(CoM->localPosition());
    body->setInertiaTensor(inertia);
    m_body = body;

    setIndicator(*meshFrontWheel, Color::black());
    setIndicator(*meshRearWheel, Color::black());
    body->setInterpolation(RigidbodyInterpolation::Interpolate);

    // Scaled in place, so every later reader, the field visitor included, sees the scaled values:
    // a set-up value of 100 becomes 3000 for the brake and 2000 for the engine. This counts on
    // start running once.
    frontBrakePower *= 30.0f;
    EngineTorque *= 20.0f;

    // The set-up stiffness, cut to a whole number, is the rest value the two restoration methods
    // work back towards.
    normalRearSuspSpring = static_cast<int>(coll_rearWheel->suspensionSpring.spring);
    normalFrontSuspSpring = static_cast<int>(coll_frontWheel->suspensionSpring.spring);
    // How far the front wheel sits ahead of the rear one in local z; boostWithWheelie derives the
    // marker's place from it.
    baseDistance = coll_frontWheel->transform().localPosition().z - coll_rearWheel->transform().localPosition().z;
}

// ---- The physics step ---------------------------------------------------------------------------

// The stages in their order; each condition is tested where its stage runs, reading the record
// afresh, so only the restart and the crash detection change `crashed` within the step.
void BikeController::fixedUpdate() {
    // Must precede ShiftGears, which decides by EngineRPM. A gear changed there shows in EngineRPM
    // only from the next step on.
    computeEngineSpeed();
    ShiftGears();
    copyStabilityAid();
    // Also finds out whether the front wheel is in the air, which the braking and coasting
    // conditions below depend on.
    placeWheels();
    pitchSwingArm();
    moveLowerFork();
    offsetFrontWheelByFork();
    resetIndicatorColours();
    if (!crashed) applyAirDrag();
    measureSpeed();
    if (!crashed && input().Vertical > 0.0f && !isReverseOn) driveForward();
    if (!crashed && input().Vertical > 0.0f && isReverseOn) driveReverse();
    // Follows driveForward in the same step and replaces its torque. With a scaled EngineTorque of
    // 2000, a throttle of 0.9 gives 1800, while 0.95 gives the boost's 2400.
    if (!crashed && input().Vertical > 0.9f && !isReverseOn) boostWithWheelie();
    else RearSuspensionRestoration();
    if (!crashed && input().Vertical < 0.0f && !isFrontWheelInAir) brakeFrontWithStoppie();
    else FrontSuspensionRestoration(0);
    if (!crashed && input().rearBrakeOn) brakeRearWithSkid();
    else releaseRearBrake();
    // bikeSpeed is a rounded magnitude and never negative, so this holds only at a standstill, up
    // to about 0.05 km/h.
    if (!crashed && input().reverse && !(bikeSpeed > 0.0f)) toggleReverse();
    steer();
    if (input().VerticalMassShift != 0.0f || input().HorizontalMassShift != 0.0f) shiftWeight();
    // Braking with the front wheel up counts as coasting because brakeFrontWithStoppie was passed
    // over; torques stay on the colliders until overwritten, so something has to clear them.
    if ((!crashed && input().Vertical == 0.0f && !input().rearBrakeOn) ||
        (input().Vertical < 0.0f && isFrontWheelInAir)) {
        releaseWhenCoasting();
    }
    if (input().VerticalMassShift == 0.0f || input().HorizontalMassShift == 0.0f) recentreWeight();
    if (input().restartBike) restart();
    // Comes after restart, so it judges the pose that restart has just set.
    detectCrash();
    // A crash found just above comes too late to stop the throttle stages of this step, so their
    // torque is taken back here.
    if (crashed) cutRearMotor();
}

// The engine follows the rear wheel through the engaged gear; over the redline it reads
// the maximum, which also starts the up-shift search.
void BikeController::computeEngineSpeed() {
    LANESPLIT_PRECONDITION(CurrentGear >= 0 && static_cast<std::size_t>(CurrentGear) < GearRatio.size(),
                           RefLabel::path(*this, "CurrentGear"),
                           "gear index " + std::to_string(CurrentGear) + " is outside GearRatio (" +
                               std::to_string(GearRatio.size()) + " entries)");
    EngineRPM = coll_rearWheel->rpm * GearRatio[static_cast<std::size_t>(CurrentGear)];
    if (EngineRPM > EngineRedline) EngineRPM = MaxEngineRPM;
}

// Both searches test the rear wheel's speed against each ratio and keep the current gear when none
// fits. The up-shift takes the first gear below the maximum: at 3000 wheel rpm with ratios 3 and 2
// and a maximum of 7000, 9000 fails and 6000 fits, so index 1 is chosen. The down-shift searches
// from the top for a gear above the minimum: at 400 rpm and a minimum of 1000, 800 fails and 1200
// fits, giving index 0.
void BikeController::ShiftGears() {
    const int count = static_cast<int>(GearRatio.size());
    if (EngineRPM >= MaxEngineRPM) {
        int gear = CurrentGear;
        for (int i = 0; i < count; ++i) {
            if (coll_rearWheel->rpm * GearRatio[static_cast<std::size_t>(i)] < MaxEngineRPM) {
                gear = i;
                break;
            }
        }
        CurrentGear = gear;
    }
    if (EngineRPM <= MinEngineRPM) {
        int gear = CurrentGear;
        for (int j = count - 1; j >= 0; --j) {
            if (coll_rearWheel->rpm * GearRatio[static_cast<std::size_t>(j)] > MinEngineRPM) {
                gear = j;
                break;
            }
        }
        CurrentGear = gear;
    }
}

// Copied once a step, so the wheelie, the stoppie and the overlay all go by the same value.
void BikeController::copyStabilityAid() { ESP = input().ESPMode; }

void BikeController::placeWheels() {
    ApplyLocalPositionToVisuals(*coll_frontWheel);
    ApplyLocalPositionToVisuals(*coll_rearWheel);
}

// Poses the wheel model, the collider's first child, from a ray cast down the suspension. On a hit
// the wheel's centre sits one radius above the ground; on a miss it hangs at full suspension
// travel. The front collider is recognised by its object name, and only its ray updates
// isFrontWheelInAir, so renaming that object or removing its child stops the update.
void BikeController::ApplyLocalPositionToVisuals(WheelCollider& collider) {
    Transform& colliderTransform = collider.transform();
    if (colliderTransform.childCount() == 0) return;
    Transform& wheel = *colliderTransform.getChild(0);
    wheelCCenter = colliderTransform.transformPoint(collider.center);
    const Vector3 up = colliderTransform.up();
    const bool isFront = collider.gameObject().name() == "coll_front_wheel";
    if (engine().service<Physics>().raycast(wheelCCenter, -up, hit, collider.suspensionDistance + collider.radius)) {
        wheel.setPosition(hit.point + up * collider.radius);
        if (isFront) isFrontWheelInAir = false;
    } else {
        hit = RaycastHit{};
        wheel.setPosition(wheelCCenter - up * collider.suspensionDistance);
        if (isFront) isFrontWheelInAir = true;
    }
    const Vector3 e = wheel.localEulerAngles();
    wheel.setLocalEulerAngles({e.x, collider.steerAngle - e.z, e.z});
    // Revolutions per minute become degrees for this step: 60 rpm over 0.02 s turns the wheel by
    // 7.2 degrees.
    wheel.rotate({collider.rpm / 60.0f * 360.0f * time().deltaTime(), 0.0f, 0.0f});
}

// 100 degrees of swing-arm pitch per metre of rear wheel height, offset by -8 degrees.
void BikeController::pitchSwingArm() {
    const Vector3 e = rearPendulumn->localEulerAngles();
    // A wheel height of 0.1 gives 10 - 8 = 2 degrees; at 0.08 the pitch is zero.
    const float pitch = meshRearWheel->transform().localPosition().y * 100.0f - 8.0f;
    rearPendulumn->setLocalRotation(Quaternion::euler(pitch, e.y, e.z));
}

// The fork's sliding part sits 0.15 below the front wheel.
void BikeController::moveLowerFork() {
    const Vector3 p = suspensionFront_down->localPosition();
    suspensionFront_down->setLocalPosition({p.x, meshFrontWheel->transform().localPosition().y - 0.15f, p.z});
}

// A compressed fork moves the wheel back along the fork's rake; applied to this step's
// placement, so it does not build up.
void BikeController::offsetFrontWheelByFork() {
    Transform& wheel = meshFrontWheel->transform();
    const Vector3 p = wheel.localPosition();
    // At a fork height of -0.4 the wheel is not moved; at -0.3 it moves 0.1 / -5 = -0.02 in z. The
    // fork must therefore be placed first, by moveLowerFork.
    wheel.setLocalPosition({p.x, p.y, p.z + (suspensionFront_down->localPosition().y + 0.4f) / -5.0f});
}

void BikeController::resetIndicatorColours() {
    setIndicator(*meshFrontWheel, Color::black());
    setIndicator(*meshRearWheel, Color::black());
}

// Drag grows with speed; the angular drag keeps the bike from wobbling.
void BikeController::applyAirDrag() {
    const float speed = m_body->velocity().magnitude();
    // At 42 m/s with airRes 1 the drag is 0.2 and the angular drag 2.1 + 7 = 9.1. boostWithWheelie
    // later overrides the angular part.
    m_body->setDrag(speed / 210.0f * airRes);
    m_body->setAngularDrag(speed / 20.0f + 7.0f);
}

// Speed in km/h to one decimal, halves rounded to even.
void BikeController::measureSpeed() {
    const float tenths = m_body->velocity().magnitude() * 3.6f * 10.0f;
    // The rounding is done in tenths: 12.34 m/s is 444.24 tenths, rounded to 444, which gives 44.4
    // km/h.
    bikeSpeed = Mathf::roundToEven(tenths) * 0.1f;
}

void BikeController::driveForward() {
    // Clears what an earlier braking step left on the collider.
    coll_frontWheel->brakeTorque = 0.0f;
    coll_rearWheel->motorTorque = EngineTorque * input().Vertical;
    setIndicator(*meshRearWheel, Color::green());
    const Vector3 m = marker();
    setMarker({m.x, normalCoM, tmpMassShift});
    syncCenterOfMass();
}

// Pushes backwards at low speed and weakens as the speed grows.
void BikeController::driveReverse() {
    // With a scaled EngineTorque of 2000 and full throttle this is -200 at rest, and the speed
    // term cancels it at 4 km/h, which limits how fast the bike backs up.
    coll_rearWheel->motorTorque = (EngineTorque * input().Vertical) / -10.0f + bikeSpeed * 50.0f;
    setIndicator(*meshRearWheel, Color::green());
    const Vector3 m = marker();
    setMarker({m.x, normalCoM, tmpMassShift});
    syncCenterOfMass();
}

// Boost torque; without the stability aid the marker moves back and down so the front
// lifts, less so while the bike leans; the rear spring stiffens 500 per degree of nose-up pitch.
void BikeController::boostWithWheelie() {
    coll_frontWheel->brakeTorque = 0.0f;
    coll_rearWheel->motorTorque = EngineTorque * 1.2f;
    setIndicator(*meshRearWheel, Color::green());
    m_body->setAngularDrag(20.0f);
    if (!ESP) {
        Vector3 m = marker();
        // With a baseDistance of 1.4 the bracket is -1 + 2 = 1, so the marker goes 1 behind the
        // rider's shift.
        setMarker({m.x, m.y, tmpMassShift - (baseDistance / -1.4f + 2.0f)});
        // a lowers the marker with speed and b measures the lean. Angles run from 0 to 360, so a
        // lean to the other side reads just below 360 and needs its own test. With a baseDistance
        // of 1.4 at 60 km/h, a is 0.2 and the height -0.7; a 12 degree lean makes b 0.4, the sum
        // passes 0.5, a becomes 0.5 and the height -1.0.
        float a = bikeSpeed / 3.0f / 100.0f;
        float b = 0.0f;
        const float roll = transform().localEulerAngles().z;
        if (roll < 70.0f) b = std::min(roll / 30.0f, 0.5f);
        if (roll > 290.0f) b = std::min((360.0f - roll) / 30.0f, 0.5f);
        if (a + b > 0.5f) a = 0.5f;
        m = marker();
        setMarker({m.x, -(baseDistance / -2.8f + 1.0f) - a, m.z});
    }
    syncCenterOfMass();
    const float pitch = transform().localEulerAngles().x;
    // Nose-up pitch reads as just below 360: 350 means 10 degrees up and adds 5000. The ceiling of
    // 20000 extra is reached at 40 degrees.
    if (pitch > 200.0f) {
        WheelCollider& rear = *coll_rearWheel;
        setSpringStiffness(rear, static_cast<float>(normalRearSuspSpring) + (360.0f - pitch) * 500.0f);
        const int ceiling = normalRearSuspSpring + 20000;
        if (rear.suspensionSpring.spring >= static_cast<float>(ceiling)) {
            setSpringStiffness(rear, static_cast<float>(ceiling));
        }
    }
}

// Undoes the wheelie's stiffening gradually: an excess of 10000 takes 20 steps to go.
void BikeController::RearSuspensionRestoration() {
    WheelCollider& rear = *coll_rearWheel;
    if (rear.suspensionSpring.spring > static_cast<float>(normalRearSuspSpring)) {
        setSpringStiffness(rear, rear.suspensionSpring.spring - kSpringStep);
    }
}

// The first call after front braking drops the spring to sprWeakness, and every call then adds one
// step until the normal value is back. From 0 to a normal 10000 this takes 20 calls, the first of
// which already leaves 500. Clearing forgeBlocked keeps the drop from repeating.
void BikeController::FrontSuspensionRestoration(int sprWeakness) {
    WheelCollider& front = *coll_frontWheel;
    if (forgeBlocked) {
        setSpringStiffness(front, static_cast<float>(sprWeakness));
        forgeBlocked = false;
    }
    if (front.suspensionSpring.spring < static_cast<float>(normalFrontSuspSpring)) {
        setSpringStiffness(front, front.suspensionSpring.spring + kSpringStep);
    }
}

// Brake torque in proportion to the input; without the stability aid the marker rises
// and moves forward so the rear lifts (a stoppie), within a height and reach that keep it sane.
void BikeController::brakeFrontWithStoppie() {
    // The input is negative here, so the minus makes the torque positive: a scaled power of 3000
    // at -0.5 gives 1500.
    coll_frontWheel->brakeTorque = -(frontBrakePower * input().Vertical);
    coll_rearWheel->motorTorque = 0.0f;
    if (!ESP) {
        Vector3 m = marker();
        if (bikeSpeed > 1.0f) {
            const float k = input().rearBrakeOn ? 0.0025f : 0.0f;
            // Builds on the marker's last position, so the shift grows with each braking step: a
            // power of 3000 lifts it by 0.015, a rider's shift of 0.08 adds 0.0016, and the rear
            // brake takes off 0.0025.
            setMarker({m.x, m.y + (frontBrakePower / 200000.0f + tmpMassShift / 50.0f - k), m.z + 0.05f});
        } else {
            const Vector3 angles = transform().localEulerAngles();
            const float roll = angles.z;
            const float pitch = angles.x;
            // Nearly stopped, the height resets only when the bike is within 45 degrees of upright
            // and 5 degrees of level.
            if ((roll < 45.0f || roll > 315.0f) && (pitch < 5.0f || pitch > 355.0f)) {
                setMarker({m.x, normalCoM, m.z});
            }
        }
        m = marker();
        if (m.y >= -0.1f) setMarker({m.x, -0.1f, m.z});
        m = marker();
        // The forward limit grows with the mass: 220 kg gives 0.2 + 0.2 = 0.4.
        const float reach = m_body->mass() / 1100.0f + 0.2f;
        if (m.z >= reach) setMarker({m.x, m.y, reach});
    }
    syncCenterOfMass();
    setIndicator(*meshFrontWheel, Color::red());
    // Tells FrontSuspensionRestoration, on the first step without front braking, to let the spring
    // go and build it up again.
    forgeBlocked = true;
}

// The rear brake builds up sliding: the rear loses sideways grip step by step, less at
// speed, up to a speed-dependent ceiling.
void BikeController::brakeRearWithSkid() {
    coll_rearWheel->brakeTorque = frontBrakePower * 0.5f;
    const float pitch = transform().localEulerAngles().x;
    // With the nose more than 10 degrees up, the marker's z goes back to the rider's own shift,
    // dropping what a wheelie added.
    if (pitch > 180.0f && pitch < 350.0f) {
        const Vector3 m = marker();
        setMarker({m.x, m.y, tmpMassShift});
    }
    // Uses the gain from before this step's increase. The front loses half as much grip as the
    // rear, and a forward weight shift adds some back.
    setSidewaysStiffness(*coll_frontWheel, stiffPowerGain * -0.5f + tmpMassShift * 3.0f + 1.0f);
    // At 100 km/h the gain grows by 0.015 a step up to 0.9 - 0.333 = 0.567, which leaves the rear
    // a stiffness of 0.433.
    stiffPowerGain = stiffPowerGain + (bikeSpeed / -10000.0f + 0.025f);
    const float ceiling = bikeSpeed / -300.0f + 0.9f;
    if (stiffPowerGain > ceiling) stiffPowerGain = ceiling;
    setSidewaysStiffness(*coll_rearWheel, 1.0f - stiffPowerGain);
    setIndicator(*meshRearWheel, Color::red());
}

// Grip returns over several steps, not at once: a gain of 0.567 needs 12 steps at 0.05 each. It
// runs while crashed too, so a skid also fades then.
void BikeController::releaseRearBrake() {
    coll_rearWheel->brakeTorque = 0.0f;
    stiffPowerGain = std::max(stiffPowerGain - 0.05f, 0.0f);
    setSidewaysStiffness(*coll_rearWheel, 1.0f - stiffPowerGain);
    setSidewaysStiffness(*coll_frontWheel, 1.0f - stiffPowerGain);
}

void BikeController::toggleReverse() {
    // Clearing the request in the shared record makes one request switch once; left set, it would
    // flip the direction in every step at standstill.
    outsideControls->reverse = false;
    isReverseOn = !isReverseOn;
}

// The steer limit falls with speed; the handlebar follows a steered wheel only.
void BikeController::steer() {
    // Evaluated before the early return, so the limit stays current while riding straight. A limit
    // of 30 with an input of -0.5 steers to -15 degrees.
    tempMaxWheelAngle = wheelbarRestrictCurve.evaluate(bikeSpeed);
    WheelCollider& front = *coll_frontWheel;
    if (crashed || input().Horizontal == 0.0f) {
        front.steerAngle = 0.0f;
        return;
    }
    front.steerAngle = tempMaxWheelAngle * input().Horizontal;
    // A roll of at most a degree either way: the z component of the wheel's world rotation,
    // taken as degrees.
    const Quaternion wheelRotation = front.transform().rotation();
    steeringWheel->setRotation(wheelRotation * Quaternion::euler(0.0f, front.steerAngle, wheelRotation.z));
}

// The rider's weight moves the centre of mass forward by VMS / 12.5 and sideways by
// HMS / 40.
void BikeController::shiftWeight() {
    const float vertical = input().VerticalMassShift;
    if (vertical > 0.0f || vertical < 0.0f) {
        // Kept in tmpMassShift because the drive, brake and coasting stages reuse it as the
        // marker's z. A full input of 1 gives 0.08 here and 0.025 sideways.
        tmpMassShift = vertical / 12.5f;
        const Vector3 m = marker();
        setMarker({m.x, m.y, tmpMassShift});
        syncCenterOfMass();
    }
    const float horizontal = input().HorizontalMassShift;
    if (horizontal < 0.0f || horizontal > 0.0f) {
        const Vector3 m = marker();
        setMarker({horizontal / 40.0f, m.y, m.z});
        syncCenterOfMass();
    }
}

// Neither throttle nor brake (or braking with the front wheel in the air) frees every
// wheel torque and puts the rider back in the riding position.
void BikeController::releaseWhenCoasting() {
    const Vector3 m = marker();
    setMarker({m.x, normalCoM, tmpMassShift});
    // Wheel colliders keep the last torque written, so without this the bike would go on pulling
    // or braking after the rider lets go.
    releaseAllTorques();
    syncCenterOfMass();
}

// The marker recentres at once; the body follows at the next sync.
void BikeController::recentreWeight() {
    // Each axis is tested by itself, as the caller enters when either one is idle. No sync
    // follows, so a lean set by shiftWeight on the other axis is already in the body.
    if (input().VerticalMassShift == 0.0f) {
        const Vector3 m = marker();
        setMarker({m.x, m.y, 0.0f});
        tmpMassShift = 0.0f;
    }
    if (input().HorizontalMassShift == 0.0f) {
        const Vector3 m = marker();
        setMarker({0.0f, m.y, m.z});
    }
}

// Stands the bike up where it is (or at the start pose), a little higher, at rest.
void BikeController::restart() {
    Transform& root = transform();
    // Only sets the starting point; the steps below apply to both kinds of restart, so a full one
    // ends at a height of 1.1 with zero yaw. It takes restartBike as well, since this method runs
    // only on that flag.
    if (input().fullRestartBike) {
        root.setPosition(kStartPosition);
        root.setRotation(Quaternion::euler(0.0f, 0.0f, 0.0f));
    }
    crashed = false;
    root.setPosition(root.position() + Vector3{0.0f, 0.1f, 0.0f});
    // Keeps the heading and drops pitch and roll, which would otherwise bring the crash straight
    // back.
    root.setRotation(Quaternion::euler(0.0f, root.localEulerAngles().y, 0.0f));
    m_body->setVelocity(Vector3::zero());
    m_body->setAngularVelocity(Vector3::zero());
    setMarker({0.0f, normalCoM, 0.0f});
    releaseAllTorques();
    syncCenterOfMass();
}

// A roll or pitch inside its window is a crash: the body goes loose and the centre of
// mass drops.
void BikeController::detectCrash() {
    // Both windows include their ends and use angles from 0 to 360. With a window of 70 to 290, a
    // roll of 80 is a crash, while 20 degrees the other way reads 340 and is not.
    const Vector3 angles = transform().localEulerAngles();
    const float roll = angles.z;
    const float pitch = angles.x;
    const bool rolledOver = crashAngle01 <= roll && roll <= crashAngle02;
    const bool pitchedOver = crashAngle03 <= pitch && pitch <= crashAngle04;
    // Leaves crashed as it is: a bike that comes upright by itself stays crashed until restart
    // clears it.
    if (!rolledOver && !pitchedOver) return;
    // These low values last, because applyAirDrag is skipped while crashed.
    m_body->setDrag(0.1f);
    m_body->setAngularDrag(0.01f);
    crashed = true;
    setMarker({0.0f, CoMWhenCrahsed, 0.0f});
    syncCenterOfMass();
}

void BikeController::cutRearMotor() { coll_rearWheel->motorTorque = 0.0f; }

// ---- Shared steps -------------------------------------------------------------------------------

void BikeController::syncCenterOfMass() { m_body->setCenterOfMass(CoM->localPosition()); }

// Moves the transform only; the physics body feels it once syncCenterOfMass runs.
void BikeController::setMarker(Vector3 localPosition) { CoM->setLocalPosition(localPosition); }

Vector3 BikeController::marker() const { return CoM->localPosition(); }

void BikeController::setIndicator(GameObject& wheel, Color color) {
    MeshRenderer* renderer = wheel.getComponent<MeshRenderer>();
    // A wheel without a renderer or material is left alone, so the colours are optional.
    Material* material = renderer ? renderer->material() : nullptr;
    if (material) material->color = color;
}

void BikeController::setSpringStiffness(WheelCollider& collider, float stiffness) {
    // The whole struct is copied and written back, so its other settings survive a change of
    // stiffness.
    JointSpring spring = collider.suspensionSpring;
    spring.spring = stiffness;
    collider.suspensionSpring = spring;
}

void BikeController::setSidewaysStiffness(WheelCollider& collider, float stiffness) {
    // As with the spring, only the stiffness changes and the rest of the friction curve is kept.
    WheelFrictionCurve curve = collider.sidewaysFriction;
    curve.stiffness = stiffness;
    collider.sidewaysFriction = curve;
}

void BikeController::releaseAllTorques() {
    coll_frontWheel->motorTorque = 0.0f;
    coll_frontWheel->brakeTorque = 0.0f;
    coll_rearWheel->motorTorque = 0.0f;
    coll_rearWheel->brakeTorque = 0.0f;
}

// ---- Help overlay -------------------------------------------------------------------------------

void BikeController::onGui() {
    Gui& gui = engine().service<Gui>();
    GuiStyle large = gui.skin().label();
    large.fontSize = 40;
    GuiStyle medium = gui.skin().label();
    medium.fontSize = 22;
    GuiStyle small = gui.skin().label();
    small.fontSize = 14;
    const float w = static_cast<float>(gui.screenWidth());
    const float h = static_cast<float>(gui.screenHeight());

    // The colour applies to what is drawn after it, so it is set ahead of each group. Positions
    // are fractions of the screen: on 1280 by 720 the speed stands at 1120,648.
    gui.color = Color::black();
    // "{0:0.}": no decimals, halves away from zero.
    gui.label({w * 0.875f, h * 0.9f, 120.0f, 80.0f}, std::to_string(static_cast<long long>(std::round(bikeSpeed))),
              large);
    gui.label({w * 0.76f, h * 0.88f, 60.0f, 80.0f}, std::to_string(CurrentGear + 1), large);
    gui.color = ESP ? Color::green() : Color::gray();
    gui.label({w * 0.885f, h * 0.86f, 60.0f, 40.0f}, "ESP", medium);
    gui.color = isReverseOn ? Color::red() : Color::gray();
    gui.label({w * 0.885f, h * 0.96f, 60.0f, 40.0f}, "REAR", small);

    struct HelpLine {
        float y;
        float width;
        const char* text;
    };
    // Each line gives its top edge and box width; tops are 15 apart and the boxes 20 high, so
    // neighbours overlap by 5.
    static constexpr HelpLine kHelp[] = {
        {10.0f, 180.0f, "A,W,S,D - main control"},
        {25.0f, 220.0f, "2 - more power to accelerate"},
        {40.0f, 120.0f, "X - rear brake"},
        {55.0f, 320.0f, "Q,E,F,V - shift center of mass of biker"},
        {70.0f, 320.0f, "R - restart / RightShift+R - full restart"},
        {85.0f, 180.0f, "RMB - rotate camera around"},
        {100.0f, 120.0f, "Z - turn on/off ESP"},
        {115.0f, 320.0f, "C - toggle reverse"},
        {130.0f, 320.0f, "Esc - return to main menu"},
    };
    gui.color = Color::white();
    for (const HelpLine& line : kHelp) gui.box({10.0f, line.y, line.width, 20.0f}, line.text, small);
    gui.color = Color::black();
}

// The references entered as required are the ones the code dereferences without a null test, and a
// new one used that way belongs with them. m_body is a plain field because start fills it.
void BikeController::visitFields(FieldVisitor& v) {
    v.required("coll_frontWheel", coll_frontWheel);
    v.required("coll_rearWheel", coll_rearWheel);
    v.required("meshFrontWheel", meshFrontWheel);
    v.required("meshRearWheel", meshRearWheel);
    v.field("crashed", crashed);
    v.field("crashAngle01", crashAngle01);
    v.field("crashAngle02", crashAngle02);
    v.field("crashAngle03", crashAngle03);
    v.field("crashAngle04", crashAngle04);
    v.required("CoM", CoM);
    v.field("normalCoM", normalCoM);
    v.field("CoMWhenCrahsed", CoMWhenCrahsed);
    v.required("rearPendulumn", rearPendulumn);
    v.required("steeringWheel", steeringWheel);
    v.required("suspensionFront_down", suspensionFront_down);
    v.field("wheelbarRestrictCurve", wheelbarRestrictCurve);
    v.field("bikeSpeed", bikeSpeed);
    v.field("isReverseOn", isReverseOn);
    v.field("frontBrakePower", frontBrakePower);
    v.field("EngineTorque", EngineTorque);
    v.field("airRes", airRes);
    v.field("MaxEngineRPM", MaxEngineRPM);
    v.field("EngineRedline", EngineRedline);
    v.field("MinEngineRPM", MinEngineRPM);
    v.field("EngineRPM", EngineRPM);
    v.field("GearRatio", GearRatio);
    v.field("CurrentGear", CurrentGear);
    v.field("m_body", m_body);
}

}  // namespace lanesplit
