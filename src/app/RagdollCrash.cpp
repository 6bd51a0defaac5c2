/*
 * Crashes the street scene's bike in an engine of its own, stepped in fixed 1/60 s frames, and
 * measures how far the rider's bones pass their joint limits, how deep they sink below the road
 * and when they come to rest. A scripted ride yields a list of crashes, a set-speed run at the
 * wall yields one. Both work through a Watch: one frame runs so that the joints exist, the bones
 * are then recorded as the reference pose, frames run until the drive's crash flag rises, and the
 * crash is measured until the flag drops.
 */
#include "app/RagdollCrash.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "app/RiderInputScript.h"
#include "app/ScriptedRiderInput.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "platform/engine/Engine.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "rigs/ReferenceRider.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Street.h"

namespace lanesplit {

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s of real time
constexpr float kPi = 3.14159265f;
constexpr float kDegrees = 180.0f / kPi;
constexpr float kBlow = 1.0f;               // s of real time counted as the blow
constexpr float kRunUp = 3.0f;              // m from the bike's nose to the wall for a set-speed hit
constexpr float kWallHalfThickness = 0.5f;  // m: the road-works wall is 1 m thick
constexpr float kHoldThrottle = 0.3f;       // Vertical: a little more than holds the speed
constexpr float kHitTimeout = 20.0f;        // s of real time a set-speed hit is watched at most

float wrapped(float radians) {
    while (radians > kPi) radians -= 2.0f * kPi;
    while (radians < -kPi) radians += 2.0f * kPi;
    return radians;
}

// Turn of `q` about the unit `axis`, and what is left of it (its swing), radians.
void twistAndSwing(Quaternion q, Vector3 axis, float& twist, Vector3& swung) {
    // q and -q are the same rotation. Taking the one with w >= 0 gives the shorter turn: 270
    // degrees about the axis comes out as -90.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    twist = wrapped(2.0f * std::atan2(Vector3::dot({q.x, q.y, q.z}, axis), q.w));
    // A twist leaves its own axis in place, so where the axis lands shows the swing alone.
    swung = q * axis;
}

// One jointed bone as the street rider has it.
struct Bone {
    Transform* transform = nullptr;
    Rigidbody* body = nullptr;
    Quaternion built;  // local rotation in the pose the joints were built in
    RiderBoneTuning tuning;
    const HingeJoint* hinge = nullptr;
    const ConeTwistJoint* cone = nullptr;
    bool fixed = false;

    // Degrees past the joint's limits, 0 within them.
    float pastLimit() const {
        // The turn since the built pose, in the bone's own frame, where the joint axes are given;
        // it is the identity while the bone has not moved.
        const Quaternion turn = Quaternion::inverse(built) * transform->localRotation();
        if (hinge) {
            const Vector3 axis = hinge->axis.normalized();
            float twist = 0.0f;
            Vector3 swung;
            twistAndSwing(turn, axis, twist, swung);
            // The hinge's angle is the bone's turn against its parent.
            const float degrees = twist * kDegrees;
            // With limits of -10 and 90, a twist of 100 degrees is 10 past and one of 50 is 0
            // past.
            const float past = std::max({0.0f, degrees - hinge->limits.max, hinge->limits.min - degrees});
            // A hinge allows no swing at all, so the whole tilt of its axis counts as past the
            // limit.
            const float offAxis = std::acos(std::clamp(Vector3::dot(swung, axis), -1.0f, 1.0f)) * kDegrees;
            return std::max(past, offAxis);
        }
        if (cone) {
            const Vector3 axis = cone->axis.normalized();
            // The swing axis is made square to the twist axis, so that s and t span the plane in
            // which every swing direction lies.
            const Vector3 s = (cone->swingAxis - axis * Vector3::dot(cone->swingAxis, axis)).normalized();
            const Vector3 t = Vector3::cross(axis, s);
            float twist = 0.0f;
            Vector3 swung;
            twistAndSwing(turn, axis, twist, swung);
            const float swing = std::acos(std::clamp(Vector3::dot(swung, axis), -1.0f, 1.0f));
            float swingPast = 0.0f;
            const Vector3 about = Vector3::cross(axis, swung);
            // With next to no swing the cross product has no direction to normalize, and the swing
            // counts as within its limit.
            if (about.magnitude() > 1e-6f) {
                const Vector3 w = about.normalized();
                const float a = Vector3::dot(w, s) / (cone->swingLimit1 / kDegrees);
                const float b = Vector3::dot(w, t) / (cone->swingLimit2 / kDegrees);
                // The allowed swing is the radius of an ellipse in the direction of w. With limits
                // of 40 and 20 degrees, a swing about s may reach 40, one about t 20, and one
                // halfway between about 25.3.
                const float limit = 1.0f / std::sqrt(a * a + b * b);
                swingPast = std::max(0.0f, swing - limit) * kDegrees;
            }
            // The twist limit holds both ways: with a limit of 15, a twist of -20 degrees is 5
            // past.
            const float twistPast = std::max(0.0f, std::fabs(twist) * kDegrees - cone->twistLimit);
            return std::max(swingPast, twistPast);
        }
        // A fixed joint allows no turn, so all of it counts; a bone without a joint reports 0.
        if (fixed) return Quaternion::angle(built, transform->localRotation());
        return 0.0f;
    }

    // Metres the bone's collider reaches below the road (y = 0), 0 when above it.
    float depth() const {
        const Vector3 c = transform->transformPoint(tuning.center);
        // How far the collider extends straight down from its centre, as it is turned now.
        float reach = 0.0f;
        switch (tuning.shape) {
            case RiderBoneTuning::Shape::Sphere:
                // For a sphere, size.x is the radius.
                reach = tuning.size.x;
                break;
            case RiderBoneTuning::Shape::Box: {
                const Vector3 half = tuning.size * 0.5f;
                // Each half edge adds its vertical share, which gives the lowest corner's distance
                // below the centre however the box is turned.
                reach = std::fabs(transform->right().y) * half.x + std::fabs(transform->up().y) * half.y +
                        std::fabs(transform->forward().y) * half.z;
                break;
            }
            case RiderBoneTuning::Shape::Capsule: {
                // A capsule keeps its radius in size.x, its full height with the caps in size.y
                // and the index of its long axis in size.z.
                const int axisIndex = static_cast<int>(tuning.size.z);
                const Vector3 along =
                    axisIndex == 0 ? transform->right() : (axisIndex == 1 ? transform->up() : transform->forward());
                const float r = tuning.size.x;
                // A capsule 0.4 m high with a radius of 0.05 reaches 0.2 m when upright and 0.05 m
                // when lying. The max makes one shorter than its own width count as a sphere.
                reach = std::fabs(along.y) * std::max(0.0f, tuning.size.y / 2.0f - r) + r;
                break;
            }
        }
        return std::max(0.0f, reach - c.y);
    }
};

// Depth first, so the first match down a branch wins over later siblings; `under` itself is not
// tested, and null means no match.
Transform* named(Transform& under, const std::string& name) {
    for (Transform* child : under.children()) {
        if (child->gameObject().name() == name) return child;
        if (Transform* found = named(*child, name)) return found;
    }
    return nullptr;
}

// The street loaded, its rider's bones found, and a crash watched.
class Watch {
public:
    Watch() {
        registerBuiltInScenes(engine_.scenes());
        // Seeded before the load, so that random draws made while loading start from the same
        // state in each run.
        engine_.random().setSeed(1);
        ok_ = engine_.loadSceneNow(Street::kName);
        if (!ok_) return;
        for (KeyboardRiderInput* keyboard : engine_.scene().findObjectsOfType<KeyboardRiderInput>()) {
            // The throttle is left to the ride script or to untilCrash().
            keyboard->setEnabled(false);
        }
        drive_ = engine_.scene().findObjectOfType<MotorbikeDrive>();
        GameObject* scenario = engine_.scene().find("gameScenario");
        input_ = scenario ? scenario->getComponent<controlHub>() : nullptr;
        // drive() and input() dereference these pointers, so callers must check ok() first.
        ok_ = drive_ && input_;
    }
    bool ok() const { return ok_; }
    Engine& engine() { return engine_; }
    MotorbikeDrive& drive() { return *drive_; }
    controlHub& input() { return *input_; }

    // The rider's bones under the bike, in the pose the first physics step built the joints in.
    bool findBones() {
        const RiderTuning tuning = referenceRiderTuning();
        for (const RiderBoneTuning& b : tuning.bones) {
            Transform* found = named(drive_->transform(), b.name);
            if (!found) return false;
            Bone bone;
            bone.transform = found;
            bone.body = found->getComponent<Rigidbody>();
            bone.built = found->localRotation();
            bone.tuning = b;
            bone.hinge = found->getComponent<HingeJoint>();
            bone.cone = found->getComponent<ConeTwistJoint>();
            bone.fixed = found->getComponent<FixedJoint>() != nullptr;
            bones_.push_back(bone);
        }
        return true;
    }

    // Frames until the drive's crash flag is set; false when `frames` run out first.
    bool untilCrash(int frames, float throttle) {
        for (int i = 0; i < frames; ++i) {
            if (throttle >= 0.0f) input_->Vertical = throttle;
            // Read before the frame runs, so that it holds the speed going into the hit and not
            // what the hit left.
            lastSpeed_ = drive_->speed;
            engine_.runFrame(kFrame);
            if (drive_->crash) return true;
        }
        return false;
    }

    // The crash just started, watched until the reseat.
    RagdollCrash::Crash crash() {
        RagdollCrash::Crash c;
        c.hitKmh = lastSpeed_;
        float t = 0.0f;
        float movingAt = 0.0f;  // s: the last frame some bone moved
        const int limitFrames = static_cast<int>(kHitTimeout / kFrame);
        // Each pass measures first and then steps, so the frame that raised the flag is measured
        // at t = 0. The timeout also ends crashes of the scripted ride.
        for (int i = 0; i < limitFrames && drive_->crash; ++i) {
            bool moving = false;
            for (const Bone& bone : bones_) {
                const float past = bone.pastLimit();
                if (past > c.worstPast) {
                    c.worstPast = past;
                    c.worstBone = bone.tuning.name;
                }
                if (t <= kBlow) c.pastAtBlow = std::max(c.pastAtBlow, past);
                if (bone.depth() > c.deepest) {
                    c.deepest = bone.depth();
                    c.deepestBone = bone.tuning.name;
                    c.deepestAt = t;
                }
                if (bone.body && bone.body->velocity().magnitude() >= RagdollCrash::kRestSpeed) moving = true;
            }
            // Dated to the end of the frame about to run, so a bone moving in the last pass leaves
            // movingAt equal to t.
            if (moving) movingAt = t + kFrame;
            engine_.runFrame(kFrame);
            t += kFrame;
        }
        c.lasted = t;
        // If bones last moved in the 120th pass of a 300-frame crash, restAt is 2 s. Bones still
        // moving at the end give -1.
        c.restAt = movingAt < t ? movingAt : -1.0f;
        return c;
    }

private:
    Engine engine_;
    bool ok_ = false;
    MotorbikeDrive* drive_ = nullptr;
    controlHub* input_ = nullptr;
    std::vector<Bone> bones_;
    float lastSpeed_ = 0.0f;
};

}  // namespace

// An empty list means either that the setup failed or that the ride had no crash.
std::vector<RagdollCrash::Crash> RagdollCrash::streetRide(float seconds) {
    std::vector<Crash> crashes;
    Watch watch;
    if (!watch.ok()) return crashes;
    std::string error;
    std::optional<RiderInputScript> script = RiderInputScript::parse(Street::defaultRideScript(), "street", error);
    if (!script) return crashes;
    watch.engine().scene().createObject("riderInput").addComponent<ScriptedRiderInput>([&](ScriptedRiderInput& input) {
        input.setScript(std::move(*script));
    });
    // This frame has to come before findBones(), which needs the joints built.
    watch.engine().runFrame(kFrame);
    if (!watch.findBones()) return crashes;
    // Rounded, since the quotient can land just under a whole number and a cast would lose a
    // frame.
    int frames = static_cast<int>(std::lround(seconds / kFrame));
    while (frames > 0) {
        const long long before = watch.engine().time().frameCount();
        if (!watch.untilCrash(frames, -1.0f)) break;
        crashes.push_back(watch.crash());
        // Riding and crash frames both use up the budget: of 3600 frames, a crash after 600 that
        // lasts 300 leaves 2700. A crash is watched to its end even when that overruns the budget.
        frames -= static_cast<int>(watch.engine().time().frameCount() - before);
    }
    return crashes;
}

// A default Crash comes back when the setup fails or the bike does not crash within about 3 s.
RagdollCrash::Crash RagdollCrash::wallHit(float kmh) {
    Watch watch;
    if (!watch.ok()) return {};
    watch.engine().runFrame(kFrame);
    if (!watch.findBones()) return {};
    // Settled on its wheels, then moved before the wall and set going.
    for (int i = 0; i < 30; ++i) watch.engine().runFrame(kFrame);
    MotorbikeDrive& drive = watch.drive();
    Transform& root = drive.transform();
    const Vector3 p = root.position();
    // Only z changes, so the bike keeps the height it settled at.
    root.setPosition({p.x, p.y, Street::kWallZ - kWallHalfThickness - kRunUp});
    const float speed = kmh / 3.6f;
    drive.getComponent<Rigidbody>()->setVelocity(Vector3::forward() * speed);
    for (WheelCollider* wheel : root.gameObject().getComponentsInChildren<WheelCollider>()) {
        // The wheels are spun to match the road speed, so the tyres do not start out dragging: 36
        // km/h is 10 m/s, about 318 rpm at a radius of 0.3 m.
        wheel->rpm = speed / (2.0f * kPi * wheel->radius) * 60.0f;
    }
    if (!watch.untilCrash(static_cast<int>(3.0f / kFrame), kHoldThrottle)) return {};
    // untilCrash() left the holding throttle set; released here, it does not go on driving the
    // bike while the crash is watched.
    watch.input().Vertical = 0.0f;
    return watch.crash();
}

}  // namespace lanesplit
