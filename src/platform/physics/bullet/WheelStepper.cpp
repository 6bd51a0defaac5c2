#include "platform/physics/bullet/WheelStepper.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>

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

// std::fmod(degrees, 360) without the library call for the angles a wheel turns through in a step:
// within one turn either way the remainder is the angle itself or one turn off it, both exact.
float wrapDegrees(float degrees) {
    if (degrees > -360.0f && degrees < 360.0f) return degrees;
    if (degrees >= 360.0f && degrees < 720.0f) return degrees - 360.0f;
    if (degrees < -360.0f && degrees > -720.0f) return degrees + 360.0f;
    return std::fmod(degrees, 360.0f);
}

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

// The friction curve (before stiffness) and its derivative at a slip of zero or more, worked out
// together with the arithmetic of WheelFrictionCurve::evaluate, so the values are the same bits.
struct CurvePoint {
    float value;
    float slope;
};
[[gnu::always_inline]] inline CurvePoint curveAt(const WheelFrictionCurve& curve, float slip) {
    const float xs = std::max(curve.extremumSlip, 1e-4f);
    if (slip < xs) {
        const float a = slip / xs;
        return {curve.extremumValue * (-a * a * a + a * a + a),
                curve.extremumValue * (-3.0f * a * a + 2.0f * a + 1.0f) / xs};
    }
    const float span = curve.asymptoteSlip - xs;
    if (slip < curve.asymptoteSlip) {
        const float a = (slip - xs) / span;
        return {curve.extremumValue + (curve.asymptoteValue - curve.extremumValue) * (3.0f * a * a - 2.0f * a * a * a),
                (curve.asymptoteValue - curve.extremumValue) * (6.0f * a - 6.0f * a * a) / span};
    }
    if (span <= 0.0f || slip >= curve.asymptoteSlip) return {curve.asymptoteValue, 0.0f};
    // A slip that is not a number falls through both tests: the slope's formula gives it on.
    const float a = (slip - xs) / span;
    return {curve.asymptoteValue, (curve.asymptoteValue - curve.extremumValue) * (6.0f * a - 6.0f * a * a) / span};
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

    // F(u) and its derivative, from one look at the curve.
    struct Grip {
        float force;
        float slope;
    };
    [[gnu::always_inline]] Grip grip(float u) const {
        const CurvePoint at = curveAt(curve, std::fabs(u) / speed);
        const float stiffness = std::max(curve.stiffness, 0.0f);
        const float magnitude = at.value * stiffness * load;
        return {(u > 0.0f ? -magnitude : (u < 0.0f ? magnitude : 0.0f)) - hold * dt * u,
                -at.slope * stiffness * load / speed - hold * dt};
    }

    struct Result {
        float slipVelocity;
        float force;
    };

    // Newton's method on u - M F(u) = u0 - M K d, falling back to halving the bracket where a
    // step would leave it.
    struct Newton {
        const TyreAxis& axis;
        float compliance;
        float shifted;
        float u;
        float lo = 0.0f;
        float hi = 0.0f;
        float tolerance = 0.0f;
        bool done = true;

        Newton(const TyreAxis& axis, float u0, float compliance)
            : axis(axis), compliance(compliance), shifted(u0 - compliance * axis.hold * axis.deflection), u(shifted) {
            if (!(compliance > 0.0f && shifted != 0.0f)) return;
            // The grip opposes u, so the root lies between 0 and the shifted free slip.
            lo = std::min(0.0f, shifted);
            hi = std::max(0.0f, shifted);
            const float linear = axis.curve.extremumValue * std::max(axis.curve.stiffness, 0.0f) * axis.load /
                                 (std::max(axis.curve.extremumSlip, 1e-4f) * axis.speed);
            u = shifted / (1.0f + compliance * (linear + axis.hold * axis.dt));
            tolerance = 1e-6f * std::fabs(shifted) + 1e-9f;
            done = false;
        }
        [[gnu::always_inline]] void iterate() {
            const Grip g = axis.grip(u);
            const float residual = u - compliance * g.force - shifted;
            if (residual == 0.0f) {
                done = true;
                return;
            }
            if (residual < 0.0f) lo = u;
            else hi = u;
            const float derivative = 1.0f - compliance * g.slope;
            float next = derivative > 0.0f ? u - residual / derivative : 0.5f * (lo + hi);
            if (derivative > 0.0f && std::fabs(next - u) <= tolerance) {
                u = next;
                done = true;
                return;
            }
            if (!(next > lo && next < hi)) next = 0.5f * (lo + hi);
            u = next;
        }
        Result result() const { return {u, axis.grip(u).force - axis.hold * axis.deflection}; }
    };
    static constexpr int kMostIterations = 40;

    Result solve(float u0, float compliance) const {
        Newton newton(*this, u0, compliance);
        for (int i = 0; i < kMostIterations && !newton.done; ++i) newton.iterate();
        return newton.result();
    }
    // Two solves side by side, each taking the very steps it takes alone: the processor overlaps
    // their divisions.
    static void solveBoth(const TyreAxis& first, float u0First, float complianceFirst, Result& resultFirst,
                          const TyreAxis& second, float u0Second, float complianceSecond, Result& resultSecond) {
        Newton a(first, u0First, complianceFirst);
        Newton b(second, u0Second, complianceSecond);
        for (int i = 0; i < kMostIterations && !(a.done && b.done); ++i) {
            if (!a.done) a.iterate();
            if (!b.done) b.iterate();
        }
        resultFirst = a.result();
        resultSecond = b.result();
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

// The wheels on a body are solved together from the same velocities, each against its share of
// the body's mass: a wheel that saw the others' pushes first would pull a symmetric car to one
// side, and each wheel correcting the whole slip alone would overshoot the sum. The springs share
// the body evenly; the tyres in proportion to how hard each pushed in the last step, so a driven
// rear wheel beside a free front one gets nearly the whole body (the shares' inverses add up to 1).
float springShare(const BodyRecord* body) {
    return movable(body) ? static_cast<float>(std::max(body->scratchWheels, 1)) : 1.0f;
}
float tyreShare(const BodyRecord* body, float total, float own) {
    return movable(body) && own > 0.0f ? std::max(total / own, 1.0f) : 1.0f;
}
// A tyre's weight in its body's shares: its last force plus a floor of this share of its peak grip,
// so a tyre that did not push still takes part.
constexpr float kShareFloor = 0.05f;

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

bool WheelStepper::centreStands(const WheelCollider& wheel, const Transform& transform) {
    if (!wheel.poseCentreKnown_ || transform.localEdits() != wheel.poseEdits_ ||
        transform.parent() != wheel.poseParent_) {
        return false;
    }
    const Transform* parent = wheel.poseParent_;
    if (parent && (parent->localEdits() != wheel.poseParentEdits_ || parent->parent())) return false;
    const auto bits = [](const Vector3& v) {
        return std::array<std::uint32_t, 3>{std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
                                            std::bit_cast<std::uint32_t>(v.z)};
    };
    return bits(wheel.center) == bits(wheel.poseCentreOf_);
}

Quaternion WheelStepper::steerRotation(WheelCollider& wheel) {
    // Kept while the angle stays the same bits: steering is mostly held, and the turn costs a sine
    // and a cosine.
    if (!wheel.steerKnown_ || std::bit_cast<std::uint32_t>(wheel.steerAngle) != wheel.steerBits_) {
        wheel.steerRotation_ = Quaternion::angleAxis(wheel.steerAngle, Vector3::up());
        wheel.steerBits_ = std::bit_cast<std::uint32_t>(wheel.steerAngle);
        wheel.steerKnown_ = true;
    }
    return wheel.steerRotation_;
}

void WheelStepper::beginScratch(BodyRecord& body, float dt) const {
    if (body.scratchStep == world_.stepIndex()) return;
    body.scratchStep = world_.stepIndex();
    body.scratchWheels = 0;
    body.scratchFirstWheel = -1;
    body.scratchForwardWeight = 0.0f;
    body.scratchSideWeight = 0.0f;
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
        // Made in place: a contact's reference to its ground is handed on, never copied (each copy
        // of a reference counts it up and down again).
        if (!prepare(*wheel, dt, contacts_.emplace_back())) contacts_.pop_back();
    }
    // Whether each body's wheels are one run of the contacts and no wheel stands on a body: then
    // no run's sums read another's, and each run is solved whole while its body is in the cache.
    bool apart = true;
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        Contact& contact = contacts_[i];
        if (contact.body && (i == 0 || contacts_[i - 1].body != contact.body)) {
            if (contact.body->scratchRunStep == world_.stepIndex()) apart = false;
            contact.body->scratchRunStep = world_.stepIndex();
        }
        if (!contact.grounded) continue;
        if (contact.body) {
            ++contact.body->scratchWheels;
            contact.nextOnBody = contact.body->scratchFirstWheel;
            contact.body->scratchFirstWheel = static_cast<int>(i);
        }
        if (contact.ground) {
            ++contact.ground->scratchWheels;
            apart = false;
        }
    }
    if (!apart) {
        solve(0, contacts_.size(), dt);
        return;
    }
    for (std::size_t begin = 0; begin < contacts_.size();) {
        std::size_t end = begin + 1;
        while (end < contacts_.size() && contacts_[end].body == contacts_[begin].body) ++end;
        solve(begin, end, dt);
        begin = end;
    }
}

void WheelStepper::solve(std::size_t begin, std::size_t end, float dt) {
    const std::span<Contact> run(contacts_.data() + begin, end - begin);
    // Every wheel reads the velocities before any wheel pushes, then all push at once: first the
    // springs (those of one body solved together), then the tyres on the loads the springs gave.
    for (Contact& contact : run) suspend(contact, dt);
    for (std::size_t i = begin; i < end; ++i) {
        const Contact& contact = contacts_[i];
        if (contact.grounded && movable(contact.body) && contact.body->scratchFirstWheel == static_cast<int>(i)) {
            suspendTogether(static_cast<int>(i), dt);
        }
    }
    for (Contact& contact : run) push(contact, dt);
    for (Contact& contact : run) {
        if (!contact.grounded) continue;
        const WheelCollider& wheel = *contact.wheel;
        contact.forwardWeight = wheel.lastForward_ + kShareFloor * peakGrip(wheel.forwardFriction) * contact.load;
        contact.sideWeight = wheel.lastSide_ + kShareFloor * peakGrip(wheel.sidewaysFriction) * contact.load;
        for (BodyRecord* body : {contact.body, contact.ground}) {
            if (!body) continue;
            body->scratchForwardWeight += contact.forwardWeight;
            body->scratchSideWeight += contact.sideWeight;
        }
    }
    for (Contact& contact : run) roll(contact, dt);
    for (Contact& contact : run) push(contact, dt);
}

void WheelStepper::push(Contact& contact, float dt) {
    if (contact.impulse.isZero()) return;
    applyImpulse(contact.body, contact.point, contact.impulse, dt);
    applyImpulse(contact.ground, contact.point, -contact.impulse, dt);
    contact.impulse.setZero();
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
    const Vector3 center = centreStands(wheel, transform) ? wheel.poseCentre_ : transform.transformPoint(wheel.center);
    contact.rotation = transform.rotation();
    const Vector3 up = contact.rotation * Vector3::up();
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
    contact.groundCollider = std::move(hit.collider);
    contact.ground = contact.groundCollider ? PhysicsWorld::bodyOf(*contact.groundCollider) : nullptr;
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
    contact.push = springForce + spring.damper * rate;
    contact.damper = spring.damper;
    contact.groundResponse = inverseMassAlong(contact.ground, contact.point, contact.normal);
    // Alone (or on a body with more wheels than the joint solve takes) against its share of the body.
    const float response = inverseMassAlong(contact.body, contact.point, contact.normal) * springShare(contact.body) +
                           contact.groundResponse * springShare(contact.ground);
    const float force = contact.push / (1.0f + spring.damper * dt * response);
    contact.load = std::max(force, 0.0f);
    contact.impulse = contact.normal * (contact.load * dt);
}

void WheelStepper::suspendTogether(int first, float dt) {
    // The damper of each wheel acts on the rate all the body's springs leave at its point:
    // F_i + d_i dt sum_j K_ij F_j = P_i, with K_ij the velocity change along normal i at point i per
    // unit impulse along normal j at point j. Wheels whose force would pull come off the system.
    constexpr int kMax = 8;
    int index[kMax];
    int n = 0;
    for (int i = first; i >= 0; i = contacts_[static_cast<std::size_t>(i)].nextOnBody) {
        if (n == kMax) return;  // a body on more wheels keeps each spring solved alone
        index[n++] = i;
    }
    if (n < 2) return;
    const btRigidBody& rigid = *contacts_[static_cast<std::size_t>(first)].body->rigid;
    const btVector3 centre = rigid.getCenterOfMassPosition();
    btVector3 linear[kMax];
    btVector3 turn[kMax];
    btVector3 lever[kMax];  // arm x normal
    for (int k = 0; k < n; ++k) {
        const Contact& c = contacts_[static_cast<std::size_t>(index[k])];
        const btVector3 arm = c.point - centre;
        const btVector3 along = c.normal * rigid.getLinearFactor();
        linear[k] = along * rigid.getInvMass();
        turn[k] = rigid.getInvInertiaTensorWorld() * (arm.cross(along) * rigid.getAngularFactor());
        lever[k] = arm.cross(c.normal);
    }
    bool active[kMax];
    for (int k = 0; k < n; ++k) active[k] = true;
    float force[kMax];
    for (int pass = 0; pass < n; ++pass) {
        float a[kMax][kMax + 1];
        for (int i = 0; i < n; ++i) {
            const Contact& ci = contacts_[static_cast<std::size_t>(index[i])];
            for (int j = 0; j < n; ++j) {
                float k = 0.0f;
                if (active[i] && active[j]) k = linear[j].dot(ci.normal) + turn[j].dot(lever[i]);
                if (i == j) k += ci.groundResponse;
                a[i][j] = (i == j ? 1.0f : 0.0f) + (active[i] ? ci.damper * dt * k : 0.0f);
            }
            a[i][n] = active[i] ? ci.push : 0.0f;
        }
        // Gaussian elimination with partial pivoting; the matrix is 1 plus a damped response, so
        // it is well away from singular.
        for (int col = 0; col < n; ++col) {
            int pivot = col;
            for (int r = col + 1; r < n; ++r) {
                if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
            }
            if (pivot != col) {
                for (int c = col; c <= n; ++c) std::swap(a[col][c], a[pivot][c]);
            }
            if (std::fabs(a[col][col]) < 1e-12f) return;
            for (int r = col + 1; r < n; ++r) {
                const float f = a[r][col] / a[col][col];
                for (int c = col; c <= n; ++c) a[r][c] -= f * a[col][c];
            }
        }
        for (int r = n - 1; r >= 0; --r) {
            float sum = a[r][n];
            for (int c = r + 1; c < n; ++c) sum -= a[r][c] * force[c];
            force[r] = sum / a[r][r];
        }
        bool changed = false;
        for (int k = 0; k < n; ++k) {
            if (active[k] && force[k] < 0.0f) {
                active[k] = false;
                changed = true;
            }
        }
        if (!changed) break;
    }
    for (int k = 0; k < n; ++k) {
        if (!std::isfinite(force[k])) return;  // keeps the springs as solved alone
    }
    for (int k = 0; k < n; ++k) {
        Contact& c = contacts_[static_cast<std::size_t>(index[k])];
        c.load = active[k] ? std::max(force[k], 0.0f) : 0.0f;
        c.impulse = c.normal * (c.load * dt);
    }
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
    wheel.spinAngle_ = wrapDegrees(wheel.spinAngle_ + next * dt * (180.0f / kPi));
    wheel.holdLongitudinal_ = 0.0f;
    wheel.holdLateral_ = 0.0f;
    wheel.holdAnchored_ = false;
    wheel.lastForward_ = 0.0f;
    wheel.lastSide_ = 0.0f;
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
    const btVector3 heading = toBt(contact.rotation * (steerRotation(wheel) * Vector3::forward()));
    btVector3 forward = heading - n * heading.dot(n);
    wheel.isGrounded = true;
    WheelHit hit;
    hit.collider = std::move(contact.groundCollider);
    hit.point = fromBt(p);
    hit.normal = fromBt(n);
    hit.force = contact.load;
    if (forward.length2() < 1e-8f) {
        // Wheel plane flat on the ground: no rolling direction, no tyre force.
        wheel.lastForward_ = 0.0f;
        wheel.lastSide_ = 0.0f;
        wheel.groundHit = std::move(hit);
        return;
    }
    forward.normalize();
    const btVector3 side = n.cross(forward);

    const float r = wheel.radius;
    // How the contact really slides now, at the start of the step.
    const btVector3 slid = actualVelocityAt(contact.body, p) - actualVelocityAt(contact.ground, p);
    {
        const float ground = slid.dot(forward);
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
    const auto share = [&](const BodyRecord* body, bool along) {
        return along ? tyreShare(body, body ? body->scratchForwardWeight : 0.0f, contact.forwardWeight)
                     : tyreShare(body, body ? body->scratchSideWeight : 0.0f, contact.sideWeight);
    };
    const float complianceForward = dt * (inverseMassAlong(contact.body, p, forward) * share(contact.body, true) +
                                          inverseMassAlong(contact.ground, p, forward) * share(contact.ground, true));
    const float complianceSide = dt * (inverseMassAlong(contact.body, p, side) * share(contact.body, false) +
                                       inverseMassAlong(contact.ground, p, side) * share(contact.ground, false));

    // Longitudinal: first try the wheel held still by its brake; if the brake cannot hold it, it
    // turns the way the net torque drives it, with the brake against it.
    TyreAxis::Result along{0.0f, 0.0f};
    bool locked = false;
    float brakeApplied = 0.0f;
    if (brake > 0.0f) {
        // A wheel whose spin and drive outweigh the brake and the most the tyre could push back
        // turns on (the common case: rolling resistance is a brake too), without the held solve.
        const float deflectionForce = longitudinal.hold * std::fabs(longitudinal.deflection);
        const float mostForce = peakGrip(wheel.forwardFriction) * load + deflectionForce +
                                longitudinal.hold * dt * (std::fabs(vLong) + complianceForward * deflectionForce);
        const float turning = momentum + motor;
        if (std::fabs(turning) > brake + r * (1.01f * mostForce + 1.0f)) {
            brakeApplied = turning > 0.0f ? brake : -brake;
        } else {
            along = longitudinal.solve(vLong, complianceForward);
            const float needed = turning - r * along.force;
            if (std::fabs(needed) <= brake) locked = true;
            else brakeApplied = needed > 0.0f ? brake : -brake;
        }
    }
    float nextSpin = 0.0f;
    TyreAxis::Result across{0.0f, 0.0f};
    if (!locked) {
        const float freeSlip = vLong - r * (momentum + motor - brakeApplied) / a;
        TyreAxis::solveBoth(longitudinal, freeSlip, complianceForward + r * r / a, along, lateral, vLat, complianceSide,
                            across);
        nextSpin = (momentum + motor - brakeApplied - r * along.force) / a;
        if (brakeApplied != 0.0f && nextSpin * brakeApplied < 0.0f) nextSpin = 0.0f;
    } else {
        across = lateral.solve(vLat, complianceSide);
    }

    // One grip budget for both directions (combined slip): each direction's slip over the slip of
    // its curve's peak makes one slip vector; the tyre grips as its curves do at that vector's
    // length, shared out along it. A tyre past its peak one way loses grip the other way too: a
    // locked wheel (forward slip 1) keeps almost no side grip. Below the hold speed the
    // deflection grip comes on top, up to the peak budget, so a parked wheel holds on a slope.
    float forceForward = along.force;
    float forceSide = across.force;
    const float maxForward = peakGrip(wheel.forwardFriction) * load;
    const float maxSide = peakGrip(wheel.sidewaysFriction) * load;
    const float peakSlipForward = std::max(wheel.forwardFriction.extremumSlip, 1e-4f);
    const float peakSlipSide = std::max(wheel.sidewaysFriction.extremumSlip, 1e-4f);
    const float slipForward = std::fabs(along.slipVelocity) / speed / peakSlipForward;
    const float slipSide = std::fabs(across.slipVelocity) / speed / peakSlipSide;
    const float combined = std::sqrt(slipForward * slipForward + slipSide * slipSide);
    float capForward = maxForward;
    float capSide = maxSide;
    if (combined > 1e-6f) {
        capForward = wheel.forwardFriction.evaluate(combined * peakSlipForward) *
                     std::max(wheel.forwardFriction.stiffness, 0.0f) * load * (slipForward / combined);
        capSide = wheel.sidewaysFriction.evaluate(combined * peakSlipSide) *
                  std::max(wheel.sidewaysFriction.stiffness, 0.0f) * load * (slipSide / combined);
    }
    capForward += holdWeight * maxForward;
    capSide += holdWeight * maxSide;
    float scaleForward = std::fabs(forceForward) > capForward ? capForward / std::fabs(forceForward) : 1.0f;
    float scaleSide = std::fabs(forceSide) > capSide ? capSide / std::fabs(forceSide) : 1.0f;
    // And never more than an ellipse through both curves' peaks.
    const float usedForward = maxForward > 0.0f ? forceForward * scaleForward / maxForward : 0.0f;
    const float usedSide = maxSide > 0.0f ? forceSide * scaleSide / maxSide : 0.0f;
    const float used = usedForward * usedForward + usedSide * usedSide;
    if (used > 1.0f) {
        const float ellipse = 1.0f / std::sqrt(used);
        scaleForward *= ellipse;
        scaleSide *= ellipse;
    }
    if (maxForward <= 0.0f) scaleForward = 0.0f;
    if (maxSide <= 0.0f) scaleSide = 0.0f;
    if (scaleForward < 1.0f || scaleSide < 1.0f) {
        forceForward *= scaleForward;
        forceSide *= scaleSide;
        if (!locked) {
            nextSpin = (momentum + motor - brakeApplied - r * forceForward) / a;
            if (brakeApplied != 0.0f && nextSpin * brakeApplied < 0.0f) nextSpin = 0.0f;
        }
    }
    // A sliding tyre keeps only the deflection its share of the grip can hold.
    wheel.holdLongitudinal_ *= scaleForward;
    wheel.holdLateral_ *= scaleSide;

    const btVector3 impulse = (forward * forceForward + side * forceSide) * dt;
    if (std::isfinite(impulse.x()) && std::isfinite(impulse.y()) && std::isfinite(impulse.z()) &&
        std::isfinite(nextSpin)) {
        contact.impulse = impulse;
        wheel.lastForward_ = std::fabs(forceForward);
        wheel.lastSide_ = std::fabs(forceSide);
    } else {
        nextSpin = 0.0f;
    }
    wheel.rpm = nextSpin * kRpmPerRadPerSecond;
    wheel.spinAngle_ = wrapDegrees(wheel.spinAngle_ + nextSpin * dt * (180.0f / kPi));
    hit.forwardDir = fromBt(forward);
    hit.sidewaysDir = fromBt(side);
    // Slip as measured: the contact's motion now against the wheel's new spin.
    const float measuredSpeed = std::max(std::fabs(slid.dot(forward)), kSlipFloor);
    hit.forwardSlip = (slid.dot(forward) - nextSpin * r) / measuredSpeed;
    hit.sidewaysSlip = slid.dot(side) / measuredSpeed;
    wheel.groundHit = std::move(hit);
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
        const Vector3 centre = transform.transformPoint(wheel->center);
        wheel->worldPosition = centre - rotation * Vector3::up() * wheel->extension_;
        // Kept for the next step's ray where the object hangs on at most one parent.
        const Transform* parent = transform.parent();
        wheel->poseCentreKnown_ = !parent || !parent->parent();
        wheel->poseCentre_ = centre;
        wheel->poseCentreOf_ = wheel->center;
        wheel->poseParent_ = parent;
        wheel->poseEdits_ = transform.localEdits();
        wheel->poseParentEdits_ = parent ? parent->localEdits() : 0;
        wheel->worldRotation =
            rotation * steerRotation(*wheel) * Quaternion::angleAxis(wheel->spinAngle_, Vector3::right());
    }
}

}  // namespace lanesplit
