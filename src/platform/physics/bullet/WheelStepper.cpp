#include "platform/physics/bullet/WheelStepper.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/bullet/BodyRecord.h"
#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRpmPerRadPerSecond = 60.0f / (2.0f * kPi);
// Floor of the slip denominators, m/s: below it slip is measured against this speed, which keeps
// the tyre's response bounded at standstill.
constexpr float kSlipFloor = 1.0f;
// Below this contact speed (m/s) the tyre also grips by deflection, so a parked or braked wheel
// holds against a steady pull (a slope) instead of creeping.
constexpr float kHoldSpeed = 1.0f;
// Tyre deflection at which the deflection grip reaches the curve's peak, metres.
constexpr float kHoldTravel = 0.01f;
// A wheel landing with its tread this much faster than the ground under it was spun up in the
// air, m/s.
constexpr float kLandingSlip = 5.0f;

bool finite(float value) { return std::isfinite(value); }

bool settingsFinite(const WheelCollider& w) {
    return w.center.isFinite() && finite(w.radius) && finite(w.suspensionDistance) &&
           finite(w.suspensionSpring.spring) && finite(w.suspensionSpring.damper) &&
           finite(w.suspensionSpring.targetPosition) && finite(w.mass) && finite(w.wheelDampingRate) &&
           finite(w.rollingResistance) && finite(w.forwardFriction.extremumSlip) &&
           finite(w.forwardFriction.extremumValue) && finite(w.forwardFriction.asymptoteSlip) &&
           finite(w.forwardFriction.asymptoteValue) && finite(w.forwardFriction.stiffness) &&
           finite(w.sidewaysFriction.extremumSlip) && finite(w.sidewaysFriction.extremumValue) &&
           finite(w.sidewaysFriction.asymptoteSlip) && finite(w.sidewaysFriction.asymptoteValue) &&
           finite(w.sidewaysFriction.stiffness) && w.radius > 0.0f && w.suspensionDistance >= 0.0f && w.mass > 0.0f;
}

// Inputs and spin that are not finite are dropped (set to zero); true when one was.
bool dropBadInputs(WheelCollider& w) {
    bool dropped = false;
    for (float* input : {&w.motorTorque, &w.brakeTorque, &w.steerAngle, &w.rpm}) {
        if (!finite(*input)) {
            *input = 0.0f;
            dropped = true;
        }
    }
    return dropped;
}

float peakGrip(const WheelFrictionCurve& curve) {
    return std::max(curve.extremumValue, curve.asymptoteValue) * std::max(curve.stiffness, 0.0f);
}

// Derivative of the friction curve (before stiffness) at a slip of zero or more.
float curveSlope(const WheelFrictionCurve& curve, float slip) {
    const float xs = std::max(curve.extremumSlip, 1e-4f);
    if (slip < xs) {
        const float a = slip / xs;
        return curve.extremumValue * (-3.0f * a * a + 2.0f * a + 1.0f) / xs;
    }
    const float span = curve.asymptoteSlip - xs;
    if (span <= 0.0f || slip >= curve.asymptoteSlip) return 0.0f;
    const float a = (slip - xs) / span;
    return (curve.asymptoteValue - curve.extremumValue) * (6.0f * a - 6.0f * a * a) / span;
}

// One tyre direction. The force on the body, F(u), depends on the slip velocity u at the end of
// the step: the curve's grip against u / V, plus at low speed the deflection spring K (d + u dt).
// The step's own response to F is u = u0 + M F (M: the compliance of body and wheel spin), so the
// force is solved implicitly; it never overshoots, however stiff the tyre is at standstill.
struct TyreAxis {
    const WheelFrictionCurve& curve;
    float load;        // N
    float speed;       // slip denominator V, m/s
    float hold;        // deflection stiffness K, N/m
    float deflection;  // d, metres
    float dt;

    float grip(float u) const {
        const float magnitude = curve.evaluate(u / speed) * std::max(curve.stiffness, 0.0f) * load;
        return (u > 0.0f ? -magnitude : (u < 0.0f ? magnitude : 0.0f)) - hold * dt * u;
    }
    float gripSlope(float u) const {
        return -curveSlope(curve, std::fabs(u) / speed) * std::max(curve.stiffness, 0.0f) * load / speed - hold * dt;
    }

    struct Result {
        float slipVelocity;
        float force;
    };

    Result solve(float u0, float compliance) const {
        const float shifted = u0 - compliance * hold * deflection;
        float u = shifted;
        if (compliance > 0.0f && shifted != 0.0f) {
            // The grip opposes u, so the root lies between 0 and the shifted free slip.
            float lo = std::min(0.0f, shifted);
            float hi = std::max(0.0f, shifted);
            const float linear = curve.extremumValue * std::max(curve.stiffness, 0.0f) * load /
                                 (std::max(curve.extremumSlip, 1e-4f) * speed);
            u = shifted / (1.0f + compliance * (linear + hold * dt));
            const float tolerance = 1e-6f * std::fabs(shifted) + 1e-9f;
            // Newton's method, falling back to halving the bracket where it would leave it.
            for (int i = 0; i < 40; ++i) {
                const float residual = u - compliance * grip(u) - shifted;
                if (residual == 0.0f) break;
                if (residual < 0.0f) lo = u;
                else hi = u;
                const float derivative = 1.0f - compliance * gripSlope(u);
                float next = derivative > 0.0f ? u - residual / derivative : 0.5f * (lo + hi);
                if (derivative > 0.0f && std::fabs(next - u) <= tolerance) {
                    u = next;
                    break;
                }
                if (!(next > lo && next < hi)) next = 0.5f * (lo + hi);
                u = next;
            }
        }
        return {u, grip(u) - hold * deflection};
    }
};

// Velocity of a point of a body at the end of the step, as estimated so far.
btVector3 velocityAt(const BodyRecord* body, const btVector3& point) {
    if (!body) return btVector3(0, 0, 0);
    return body->scratchLinear + body->scratchAngular.cross(point - body->rigid->getCenterOfMassPosition());
}

// Velocity of a point of a body now, at the start of the step.
btVector3 actualVelocityAt(const BodyRecord* body, const btVector3& point) {
    if (!body) return btVector3(0, 0, 0);
    return body->rigid->getVelocityInLocalPoint(point - body->rigid->getCenterOfMassPosition());
}

bool movable(const BodyRecord* body) { return body && !body->body->isKinematic(); }

// How far a body's point, kept in its frame as `local` with the body's pose then, has moved since;
// an unmoved body gives exactly zero (no rounding of a transform there and back), so a standing
// wheel's deflection cannot drift. None (static ground) never moves.
btVector3 motionSince(const BodyRecord* body, const Vector3& local, const Vector3& origin, const Quaternion& rotation) {
    if (!body) return btVector3(0, 0, 0);
    const btTransform& pose = body->rigid->getWorldTransform();
    const btVector3 arm = toBt(local);
    return (pose.getOrigin() - toBt(origin)) + (quatRotate(pose.getRotation(), arm) - quatRotate(toBt(rotation), arm));
}

// Keeps `point` in a body's frame with the body's pose now; for none the world's.
void anchorAt(const BodyRecord* body, const btVector3& point, Vector3& local, Vector3& origin, Quaternion& rotation) {
    if (!body) {
        local = fromBt(point);
        origin = Vector3::zero();
        rotation = Quaternion::identity();
        return;
    }
    const btTransform& pose = body->rigid->getWorldTransform();
    local = fromBt(quatRotate(pose.getRotation().inverse(), point - pose.getOrigin()));
    origin = fromBt(pose.getOrigin());
    rotation = fromBt(pose.getRotation());
}

bool samePose(const Vector3& p, const Quaternion& q, const Vector3& p2, const Quaternion& q2) {
    return p.x == p2.x && p.y == p2.y && p.z == p2.z && q.x == q2.x && q.y == q2.y && q.z == q2.z && q.w == q2.w;
}

// How much a unit impulse along `direction` at `point` changes that point's velocity along it.
float inverseMassAlong(const BodyRecord* body, const btVector3& point, const btVector3& direction) {
    if (!movable(body)) return 0.0f;
    const btRigidBody& rigid = *body->rigid;
    const btVector3 arm = point - rigid.getCenterOfMassPosition();
    const btVector3 linear = direction * rigid.getLinearFactor();
    const btVector3 turn = rigid.getInvInertiaTensorWorld() * (arm.cross(linear) * rigid.getAngularFactor());
    return rigid.getInvMass() * linear.dot(direction) + turn.dot(arm.cross(direction));
}

// Hands an impulse to Bullet as a force over the step and to the running velocity estimate.
void applyImpulse(BodyRecord* body, const btVector3& point, const btVector3& impulse, float dt) {
    if (!movable(body)) return;
    btRigidBody& rigid = *body->rigid;
    const btVector3 arm = point - rigid.getCenterOfMassPosition();
    rigid.applyForce(impulse / dt, arm);
    const btVector3 linear = impulse * rigid.getLinearFactor();
    body->scratchLinear += linear * rigid.getInvMass();
    body->scratchAngular += rigid.getInvInertiaTensorWorld() * (arm.cross(linear) * rigid.getAngularFactor());
}

// The spin damping: viscous (damping rate x spin) at speed; below the spin of the slip floor it acts
// as a small constant brake of the same size there, so a coasting wheel comes to rest instead of
// slowing for ever.
struct SpinDamping {
    float viscous;  // N m s, part of the implicit spin equation
    float brake;    // N m, added to the brake torque
};
SpinDamping spinDamping(const WheelCollider& wheel, float spin) {
    const float rate = std::max(wheel.wheelDampingRate, 0.0f);
    const float floorSpin = kSlipFloor / wheel.radius;
    if (std::fabs(spin) >= floorSpin) return {rate, 0.0f};
    return {0.0f, rate * floorSpin};
}

}  // namespace

void WheelStepper::beginScratch(BodyRecord& body, float dt) const {
    if (body.scratchStep == world_.stepIndex()) return;
    body.scratchStep = world_.stepIndex();
    const btRigidBody& rigid = *body.rigid;
    body.scratchLinear = rigid.getLinearVelocity();
    body.scratchAngular = rigid.getAngularVelocity();
    if (body.body->isKinematic()) return;
    // What the body will do this step without the wheels: gravity and the forces handed to it.
    body.scratchLinear +=
        (rigid.getTotalForce() * rigid.getInvMass() + rigid.getGravity() * rigid.getLinearFactor()) * dt;
    body.scratchAngular += rigid.getInvInertiaTensorWorld() * rigid.getTotalTorque() * dt;
}

void WheelStepper::step(float dt) {
    contacts_.clear();
    for (WheelCollider* wheel : world_.wheels()) {
        Contact contact;
        if (prepare(*wheel, dt, contact)) contacts_.push_back(contact);
    }
    for (Contact& contact : contacts_) suspend(contact, dt);
    for (Contact& contact : contacts_) roll(contact, dt);
}

bool WheelStepper::prepare(WheelCollider& wheel, float dt, Contact& contact) {
    if (!settingsFinite(wheel)) {
        if (!wheel.badInputLogged_) {
            world_.log().error("WheelCollider on \"" + wheel.gameObject().name() +
                               "\": refused a setting that is not a finite number in its range; the wheel is not "
                               "stepped until it is");
            wheel.badInputLogged_ = true;
        }
        wheel.isGrounded = false;
        wheel.groundHit = WheelHit{};
        return false;
    }
    wheel.badInputLogged_ = false;
    if (dropBadInputs(wheel)) {
        world_.log().error("WheelCollider on \"" + wheel.gameObject().name() +
                           "\": refused a torque, steer angle or rpm that is not a finite number; it reads 0");
    }
    if (wheel.bodyGeneration_ != world_.bodyGeneration()) {
        wheel.body_ = world_.bodyFor(wheel.gameObject());
        wheel.bodyGeneration_ = world_.bodyGeneration();
    }
    contact.wheel = &wheel;
    contact.body = wheel.body_;
    if (contact.body) beginScratch(*contact.body, dt);
    if (movable(contact.body)) {
        // A pose that is not the one the body left after the last step was set by hand.
        if (wheel.bodyPoseKnown_ && !samePose(contact.body->syncedPosition, contact.body->syncedRotation,
                                              wheel.bodyPosition_, wheel.bodyRotation_)) {
            wheel.followBody_ = true;
        }
    }

    Transform& transform = wheel.transform();
    const Vector3 center = transform.transformPoint(wheel.center);
    const Vector3 up = transform.up();
    const float reach = wheel.suspensionDistance + wheel.radius;
    RaycastHit hit;
    contact.grounded = world_.raycast(center, -up, reach, Physics::kAllLayers, contact.body, &hit);
    if (!contact.grounded) {
        // A centre sunk below the ground (a body put down through the floor) looks for it within a
        // radius above; found there, the wheel is fully compressed and its spring pushes it out.
        contact.grounded =
            world_.raycast(center + up * wheel.radius, -up, wheel.radius, Physics::kAllLayers, contact.body, &hit);
        if (contact.grounded) hit.distance = 0.0f;
    }
    if (!contact.grounded) {
        wheel.extension_ = wheel.suspensionDistance;
        return true;
    }
    contact.landed = !wheel.isGrounded;
    contact.point = toBt(hit.point);
    contact.normal = toBt(hit.normal);
    contact.distance = hit.distance;
    contact.groundCollider = hit.collider;
    contact.ground = hit.collider ? PhysicsWorld::bodyOf(*hit.collider) : nullptr;
    if (contact.ground == contact.body) contact.ground = nullptr;
    if (contact.ground) beginScratch(*contact.ground, dt);
    wheel.extension_ = std::clamp(hit.distance - wheel.radius, 0.0f, wheel.suspensionDistance);
    return true;
}

void WheelStepper::suspend(Contact& contact, float dt) {
    if (!contact.grounded) return;
    const WheelCollider& wheel = *contact.wheel;
    const float travel = wheel.suspensionDistance;
    const float compression = travel + wheel.radius - contact.distance;
    const JointSpring& spring = wheel.suspensionSpring;
    const float springForce = spring.spring * (compression - spring.targetPosition * travel);
    const btVector3 relative = velocityAt(contact.body, contact.point) - velocityAt(contact.ground, contact.point);
    // Compression rate from the motion across the ground: along the body's own up axis a pitched
    // body at speed would read its forward speed as extension and the damper would let it sink.
    const float rate = -relative.dot(contact.normal);
    // The damper acts on the rate this very force leaves (the force and the rate both lie along
    // the normal), so a stiff damper cannot overshoot.
    const float response = inverseMassAlong(contact.body, contact.point, contact.normal) +
                           inverseMassAlong(contact.ground, contact.point, contact.normal);
    const float force = (springForce + spring.damper * rate) / (1.0f + spring.damper * dt * response);
    contact.load = std::max(force, 0.0f);
    const btVector3 impulse = contact.normal * (contact.load * dt);
    applyImpulse(contact.body, contact.point, impulse, dt);
    applyImpulse(contact.ground, contact.point, -impulse, dt);
}

void WheelStepper::spinInAir(WheelCollider& wheel, float dt) {
    const float inertia = std::max(wheel.mass * wheel.radius * wheel.radius * 0.5f, 1e-4f);
    const float spin = wheel.rpm / kRpmPerRadPerSecond;
    const SpinDamping damping = spinDamping(wheel, spin);
    const float a = inertia / dt + damping.viscous;
    const float free = (inertia * spin / dt + wheel.motorTorque) / a;
    const float brake = (std::fabs(wheel.brakeTorque) + damping.brake) / a;
    const float next = std::fabs(free) <= brake ? 0.0f : free - std::copysign(brake, free);
    wheel.rpm = next * kRpmPerRadPerSecond;
    wheel.spinAngle_ = std::fmod(wheel.spinAngle_ + next * dt * (180.0f / kPi), 360.0f);
    wheel.holdLongitudinal_ = 0.0f;
    wheel.holdLateral_ = 0.0f;
    wheel.holdAnchored_ = false;
    wheel.isGrounded = false;
    wheel.groundHit = WheelHit{};
}

void WheelStepper::roll(Contact& contact, float dt) {
    WheelCollider& wheel = *contact.wheel;
    if (!contact.grounded) {
        spinInAir(wheel, dt);
        return;
    }
    const btVector3& n = contact.normal;
    const btVector3& p = contact.point;
    const Quaternion steer = Quaternion::angleAxis(wheel.steerAngle, Vector3::up());
    const btVector3 heading = toBt(wheel.transform().rotation() * (steer * Vector3::forward()));
    btVector3 forward = heading - n * heading.dot(n);
    wheel.isGrounded = true;
    WheelHit hit;
    hit.collider = contact.groundCollider;
    hit.point = fromBt(p);
    hit.normal = fromBt(n);
    hit.force = contact.load;
    if (forward.length2() < 1e-8f) {
        // Wheel plane flat on the ground: no rolling direction, no tyre force.
        wheel.groundHit = hit;
        return;
    }
    forward.normalize();
    const btVector3 side = n.cross(forward);

    const float r = wheel.radius;
    {
        const btVector3 moving = actualVelocityAt(contact.body, p) - actualVelocityAt(contact.ground, p);
        const float ground = moving.dot(forward);
        // A wheel that lands spinning much faster than the ground (in the air nothing limits the
        // spin a motor gives it) would throw the body forward: it lands turning with the ground.
        const float tread = wheel.rpm / kRpmPerRadPerSecond * r;
        const bool spunUp = contact.landed && std::fabs(tread) > std::fabs(ground) + kLandingSlip;
        if (wheel.followBody_ || spunUp) {
            // Put down by hand, or landed spun up: the wheel turns with the ground from here on.
            wheel.rpm = ground / r * kRpmPerRadPerSecond;
            wheel.holdLongitudinal_ = 0.0f;
            wheel.holdLateral_ = 0.0f;
            wheel.holdAnchored_ = false;
            wheel.followBody_ = false;
        }
    }
    const float inertia = std::max(wheel.mass * r * r * 0.5f, 1e-4f);
    const float motor = wheel.motorTorque;
    const float spin = wheel.rpm / kRpmPerRadPerSecond;
    const SpinDamping damping = spinDamping(wheel, spin);
    const float rolling = std::max(wheel.rollingResistance, 0.0f) * contact.load * r;
    const float brake = std::fabs(wheel.brakeTorque) + damping.brake + rolling;
    const float a = inertia / dt + damping.viscous;
    const float momentum = inertia * spin / dt;  // angular momentum over dt, N m

    const btVector3 relative = velocityAt(contact.body, p) - velocityAt(contact.ground, p);
    const float vLong = relative.dot(forward);
    const float vLat = relative.dot(side);
    const float speed = std::max(std::fabs(vLong), kSlipFloor);
    const float holdWeight = std::clamp(1.0f - std::sqrt(vLong * vLong + vLat * vLat) / kHoldSpeed, 0.0f, 1.0f);
    // How the contact really slides now, at the start of the step.
    const btVector3 slid = actualVelocityAt(contact.body, p) - actualVelocityAt(contact.ground, p);
    if (holdWeight > 0.0f) {
        // The deflection follows how far the contact really slid over the last step, so whatever
        // the estimate missed (other wheels, other forces) is still held against. The slide is
        // read from the poses, not the velocity: a velocity set by hand between steps (a hard stop
        // cutting it to zero) hides the motion the tyre's own push made, and the deflection would
        // push for ever.
        btVector3 moved = slid * dt;
        if (wheel.holdAnchored_ && wheel.holdGround_ == contact.ground) {
            moved = motionSince(contact.body, wheel.holdAnchor_, wheel.holdBodyOrigin_, wheel.holdBodyRotation_) -
                    motionSince(contact.ground, wheel.holdGroundAnchor_, wheel.holdGroundOrigin_,
                                wheel.holdGroundRotation_);
        }
        wheel.holdLongitudinal_ =
            std::clamp(wheel.holdLongitudinal_ + moved.dot(forward) - spin * r * dt, -kHoldTravel, kHoldTravel);
        wheel.holdLateral_ = std::clamp(wheel.holdLateral_ + moved.dot(side), -kHoldTravel, kHoldTravel);
        anchorAt(contact.body, p, wheel.holdAnchor_, wheel.holdBodyOrigin_, wheel.holdBodyRotation_);
        anchorAt(contact.ground, p, wheel.holdGroundAnchor_, wheel.holdGroundOrigin_, wheel.holdGroundRotation_);
        wheel.holdGround_ = contact.ground;
        wheel.holdAnchored_ = true;
    } else {
        wheel.holdLongitudinal_ = 0.0f;
        wheel.holdLateral_ = 0.0f;
        wheel.holdAnchored_ = false;
    }
    const float load = contact.load;
    const TyreAxis longitudinal{
        wheel.forwardFriction,   load, speed, holdWeight * peakGrip(wheel.forwardFriction) * load / kHoldTravel,
        wheel.holdLongitudinal_, dt};
    const TyreAxis lateral{
        wheel.sidewaysFriction, load, speed, holdWeight * peakGrip(wheel.sidewaysFriction) * load / kHoldTravel,
        wheel.holdLateral_,     dt};
    const float complianceForward =
        dt * (inverseMassAlong(contact.body, p, forward) + inverseMassAlong(contact.ground, p, forward));
    const float complianceSide =
        dt * (inverseMassAlong(contact.body, p, side) + inverseMassAlong(contact.ground, p, side));

    // Longitudinal: first try the wheel held still by its brake; if the brake cannot hold it, it
    // turns the way the net torque drives it, with the brake against it.
    TyreAxis::Result along{0.0f, 0.0f};
    bool locked = false;
    float brakeApplied = 0.0f;
    if (brake > 0.0f) {
        along = longitudinal.solve(vLong, complianceForward);
        const float needed = momentum + motor - r * along.force;
        if (std::fabs(needed) <= brake) locked = true;
        else brakeApplied = needed > 0.0f ? brake : -brake;
    }
    float nextSpin = 0.0f;
    if (!locked) {
        const float freeSlip = vLong - r * (momentum + motor - brakeApplied) / a;
        along = longitudinal.solve(freeSlip, complianceForward + r * r / a);
        nextSpin = (momentum + motor - brakeApplied - r * along.force) / a;
        if (brakeApplied != 0.0f && nextSpin * brakeApplied < 0.0f) nextSpin = 0.0f;
    }
    TyreAxis::Result across = lateral.solve(vLat, complianceSide);

    // Forward and sideways grip share the load: an ellipse through both curves' peaks.
    float forceForward = along.force;
    float forceSide = across.force;
    const float maxForward = peakGrip(wheel.forwardFriction) * load;
    const float maxSide = peakGrip(wheel.sidewaysFriction) * load;
    const float usedForward = maxForward > 0.0f ? forceForward / maxForward : 0.0f;
    const float usedSide = maxSide > 0.0f ? forceSide / maxSide : 0.0f;
    if (maxForward <= 0.0f) forceForward = 0.0f;
    if (maxSide <= 0.0f) forceSide = 0.0f;
    const float used = usedForward * usedForward + usedSide * usedSide;
    float scale = 1.0f;
    if (used > 1.0f) {
        scale = 1.0f / std::sqrt(used);
        forceForward *= scale;
        forceSide *= scale;
        if (!locked) {
            nextSpin = (momentum + motor - brakeApplied - r * forceForward) / a;
            if (brakeApplied != 0.0f && nextSpin * brakeApplied < 0.0f) nextSpin = 0.0f;
        }
    }
    // A sliding tyre keeps only the deflection its share of the grip can hold.
    wheel.holdLongitudinal_ *= scale;
    wheel.holdLateral_ *= scale;

    const btVector3 impulse = (forward * forceForward + side * forceSide) * dt;
    if (std::isfinite(impulse.x()) && std::isfinite(impulse.y()) && std::isfinite(impulse.z()) &&
        std::isfinite(nextSpin)) {
        applyImpulse(contact.body, p, impulse, dt);
        applyImpulse(contact.ground, p, -impulse, dt);
    } else {
        nextSpin = 0.0f;
    }
    wheel.rpm = nextSpin * kRpmPerRadPerSecond;
    wheel.spinAngle_ = std::fmod(wheel.spinAngle_ + nextSpin * dt * (180.0f / kPi), 360.0f);
    hit.forwardDir = fromBt(forward);
    hit.sidewaysDir = fromBt(side);
    // Slip as measured: the contact's motion now against the wheel's new spin.
    const float measuredSpeed = std::max(std::fabs(slid.dot(forward)), kSlipFloor);
    hit.forwardSlip = (slid.dot(forward) - nextSpin * r) / measuredSpeed;
    hit.sidewaysSlip = slid.dot(side) / measuredSpeed;
    wheel.groundHit = hit;
}

void WheelStepper::updatePoses() {
    for (WheelCollider* wheel : world_.wheels()) {
        const BodyRecord* body = wheel->bodyGeneration_ == world_.bodyGeneration() ? wheel->body_ : nullptr;
        wheel->bodyPoseKnown_ = body != nullptr;
        if (body) {
            wheel->bodyPosition_ = body->syncedPosition;
            wheel->bodyRotation_ = body->syncedRotation;
        }
        Transform& transform = wheel->transform();
        const Quaternion rotation = transform.rotation();
        wheel->worldPosition = transform.transformPoint(wheel->center) - rotation * Vector3::up() * wheel->extension_;
        wheel->worldRotation = rotation * Quaternion::angleAxis(wheel->steerAngle, Vector3::up()) *
                               Quaternion::angleAxis(wheel->spinAngle_, Vector3::right());
    }
}

}  // namespace lanesplit
