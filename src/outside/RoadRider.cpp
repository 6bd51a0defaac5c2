#include "outside/RoadRider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "outside/RoadLine.h"
#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/outside/TrafficLightSignal.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelHit.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "traffic/ESNodeManager.h"

namespace lanesplit {

namespace {

constexpr float kKmh = 3.6f;               // km/h per m/s
constexpr float kGravity = 9.81f;          // m/s^2
constexpr float kDegrees = 57.2957795f;    // per radian
constexpr float kRightAngle = 1.5707963f;  // radians
constexpr float kSteepestLean = 80.0f;     // degrees: the lean's sideways pull is taken no steeper
constexpr float kPlanStep = 2.0f;          // m between the plan's points
constexpr float kCurvatureSpan = 6.0f;     // m each side over which a point's bend is measured
constexpr std::size_t kMaxNodes = 100000;
constexpr float kLostDistance = 25.0f;    // m off the line: search all of it again
constexpr float kLightReach = 6.0f;       // m from the line within which a light governs it
constexpr float kSensorReachMin = 30.0f;  // m the ray ahead reaches at least
constexpr float kSensorReachTime = 1.5f;  // s at the present speed added to the braking distance
constexpr float kSensorBehind = 50.0f;    // m checked behind before moving into a lane
constexpr int kSearchSteps = 40;          // stretches the search walks at most each way
constexpr float kJump = 5.0f;             // m moved in one frame that no ride covers
constexpr float kLookInterval = 0.1f;     // s between two looks along the lanes
constexpr float kMergeTime = 3.0f;        // s a car behind must take at least to close the gap
constexpr float kPassMargin = 8.0f;       // km/h: a car slower than the plan by this is passed
constexpr float kLaneHold = 3.0f;         // s at least in a lane before going back home
constexpr float kStandstill = 0.3f;       // m/s
constexpr float kStuckSpeed = 1.0f;       // m/s: slower than this while the plan wants 5 km/h
constexpr float kRestartPulse = 0.2f;     // s the restart control is held
constexpr float kProgress = 50.0f;        // m ridden after a restart that count as getting going
constexpr float kTrimLimit = 0.3f;        // Horizontal
constexpr float kWrongWay = 10.0f;        // m added to a stretch of line running against the heading
constexpr float kMaxWeightShift = 0.5f;   // of the record's HorizontalMassShift
constexpr float kOffLine = 2.0f;          // m from the lane aimed at: off the line
constexpr float kOffHeading = 0.26f;      // radians (15 degrees) from the aim: off the line
constexpr float kSpinSlip = 0.3f;         // the rear tread this share faster than the ground: spinning
constexpr float kSlideAngle = 0.21f;      // radians (12 degrees) of travel off the heading: sliding
constexpr float kSlideSpeed = 5.0f;       // m/s from which the travel's direction tells a slide
constexpr float kReturnSlope = 0.577f;    // tan 30 degrees: the steepest way back to the lane

float planar(float x, float z) { return std::sqrt(x * x + z * z); }

float horizontalDistance(Vector3 a, Vector3 b) { return planar(a.x - b.x, a.z - b.z); }

// Radians from `from` to `to` about the vertical, positive to the right.
float headingError(Vector3 from, Vector3 to) {
    return std::atan2(from.z * to.x - from.x * to.z, from.x * to.x + from.z * to.z);
}

Vector3 catmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

}  // namespace

void RoadRider::start() { attach(); }

bool RoadRider::attach() {
    if (!record) record = findRiderInputRecord(scene());
    if (line && vehicle_) return record.get() != nullptr;
    line = scene().findObjectOfType<RoadLine>();
    if (!line || !line->vehicle) return false;
    vehicle_ = line->vehicle;
    body_ = vehicle_->gameObject().getComponent<Rigidbody>();
    bike_ = vehicle_->gameObject().getComponent<BikeController>();
    buildPlan();
    lost_ = true;
    laneTarget_ = lateral_ = line->homeOffset;
    trim_ = troubleTime_ = restartHold_ = 0.0f;
    lastPosition_ = vehicle_->position();
    return record.get() != nullptr;
}

void RoadRider::buildPlan() {
    const RoadLine& road = *line;
    std::vector<Vector3> raw;
    closed_ = road.closed;
    if (const Transform* first = road.firstNode.get()) {
        for (const Transform* node = first; node && raw.size() < kMaxNodes;) {
            raw.push_back(node->position());
            const ESNodeManager* manager = node->gameObject().getComponent<ESNodeManager>();
            node = manager ? manager->NextNode.get() : nullptr;
            if (node == first) {
                closed_ = true;
                break;
            }
        }
    } else {
        raw = road.points;
    }
    points_.clear();
    const std::size_t n = raw.size();
    if (n < 2) return;
    // A Catmull-Rom curve through the line's points, so that the nodes' corners read as bends.
    auto at = [&](std::ptrdiff_t i) {
        const auto count = static_cast<std::ptrdiff_t>(n);
        if (closed_) return raw[static_cast<std::size_t>(((i % count) + count) % count)];
        return raw[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, count - 1))];
    };
    const std::size_t segments = closed_ ? n : n - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        const auto i = static_cast<std::ptrdiff_t>(s);
        const Vector3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        const int pieces = std::max(1, static_cast<int>(std::ceil(Vector3::distance(p1, p2) / kPlanStep)));
        for (int k = 0; k < pieces; ++k) {
            points_.push_back(catmullRom(p0, p1, p2, p3, static_cast<float>(k) / static_cast<float>(pieces)));
        }
    }
    if (!closed_) points_.push_back(raw.back());

    const std::size_t count = points_.size();
    along_.assign(count, 0.0f);
    for (std::size_t i = 1; i < count; ++i) along_[i] = along_[i - 1] + Vector3::distance(points_[i - 1], points_[i]);
    length_ = along_.back() + (closed_ ? Vector3::distance(points_.back(), points_.front()) : 0.0f);

    // Speed allowed by each point's bend, then lowered so that braking at the plan's rate reaches
    // every later limit in time (twice round a closed line, so the first bends count for the end).
    const float cruise = road.cruiseSpeed / kKmh;
    allowed_.assign(count, cruise);
    bend_.assign(count, 0.0f);
    const std::size_t span = std::max<std::size_t>(1, static_cast<std::size_t>(kCurvatureSpan / kPlanStep));
    for (std::size_t i = 0; i < count; ++i) {
        if (!closed_ && (i < span || i + span >= count)) continue;
        const Vector3 before = points_[(i + count - span) % count];
        const Vector3 here = points_[i];
        const Vector3 after = points_[(i + span) % count];
        const float signedTurn = headingError(here - before, after - here);
        const float turn = std::fabs(signedTurn);
        const float metres = horizontalDistance(before, here) + horizontalDistance(here, after);
        const float curvature = metres > 0.0f ? turn / (metres / 2.0f) : 0.0f;
        bend_[i] = metres > 0.0f ? signedTurn / (metres / 2.0f) : 0.0f;
        if (curvature > 1e-5f) allowed_[i] = std::min(cruise, std::sqrt(road.cornerAcceleration / curvature));
    }
    for (int round = 0; round < (closed_ ? 2 : 1); ++round) {
        for (std::size_t k = count; k-- > 0;) {
            const std::size_t next = k + 1 < count ? k + 1 : 0;
            if (next == 0 && !closed_) continue;
            const float metres = next == 0 ? length_ - along_[k] : along_[next] - along_[k];
            allowed_[k] =
                std::min(allowed_[k], std::sqrt(allowed_[next] * allowed_[next] + 2.0f * road.braking * metres));
        }
    }

    // The lights on the line, by where their stop line falls along it.
    lights_.clear();
    for (TrafficLightSignal* signal : scene().findObjectsOfType<TrafficLightSignal>()) {
        const Vector3 at = signal->transform().position();
        std::size_t best = 0;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < count; ++i) {
            const float d = horizontalDistance(points_[i], at);
            if (d < bestDistance) bestDistance = d, best = i;
        }
        if (bestDistance <= kLightReach + std::fabs(road.homeOffset)) lights_.push_back({signal, along_[best]});
    }
}

Vector3 RoadRider::rightAt(std::size_t index) const {
    const std::size_t count = points_.size();
    const std::size_t next = index + 1 < count ? index + 1 : (closed_ ? 0 : index);
    const std::size_t from = next == index ? index - 1 : index;
    const Vector3 d = points_[next] - points_[from];
    const float length = planar(d.x, d.z);
    return length > 0.0f ? Vector3{d.z / length, 0.0f, -d.x / length} : Vector3{1.0f, 0.0f, 0.0f};
}

void RoadRider::locate(Vector3 position, Vector3 heading, bool everywhere) {
    const std::size_t count = points_.size();
    const std::size_t segments = closed_ ? count : count - 1;
    auto distanceTo = [&](std::size_t i, float& t) {
        const Vector3 a = points_[i];
        const Vector3 b = points_[(i + 1) % count];
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float lengthSq = dx * dx + dz * dz;
        t = lengthSq > 0.0f ? std::clamp(((position.x - a.x) * dx + (position.z - a.z) * dz) / lengthSq, 0.0f, 1.0f)
                            : 0.0f;
        return planar(position.x - (a.x + dx * t), position.z - (a.z + dz * t));
    };
    std::size_t best = index_;
    float bestT = 0.0f;
    float bestDistance = std::numeric_limits<float>::infinity();
    float bestScore = bestDistance;
    auto consider = [&](std::size_t i) {
        float t = 0.0f;
        const float d = distanceTo(i, t);
        // A stretch that runs against the vehicle's heading (the other leg of a turn) counts as
        // farther than it is.
        const Vector3 along = points_[(i + 1) % count] - points_[i];
        const float score = d + (along.x * heading.x + along.z * heading.z < 0.0f ? kWrongWay : 0.0f);
        if (score < bestScore) bestScore = score, bestDistance = d, best = i, bestT = t;
    };
    if (everywhere) {
        for (std::size_t i = 0; i < segments; ++i) consider(i);
    } else {
        // From the last place, on along the line while the next stretch is nearer (the vehicle
        // moves a few at most between two frames), else back while the one before is.
        auto step = [&](std::size_t i, bool forward) -> std::ptrdiff_t {
            if (forward) return i + 1 < segments ? static_cast<std::ptrdiff_t>(i + 1) : closed_ ? 0 : -1;
            return i > 0     ? static_cast<std::ptrdiff_t>(i - 1)
                   : closed_ ? static_cast<std::ptrdiff_t>(segments - 1)
                             : -1;
        };
        consider(std::min(index_, segments - 1));
        for (const bool forward : {true, false}) {
            for (int k = 0; k < kSearchSteps; ++k) {
                const std::ptrdiff_t next = step(best, forward);
                if (next < 0) break;
                const std::size_t was = best;
                consider(static_cast<std::size_t>(next));
                if (best == was) break;
            }
        }
    }
    index_ = best;
    const Vector3 a = points_[best];
    const Vector3 b = points_[(best + 1) % count];
    position_ = along_[best] + bestT * horizontalDistance(a, b);
    const Vector3 foot = a + (b - a) * bestT;
    const Vector3 right = rightAt(best);
    sideError_ = (position.x - foot.x) * right.x + (position.z - foot.z) * right.z;
    lost_ = bestDistance > kLostDistance;
}

std::size_t RoadRider::indexAhead(std::size_t from, float metres) const {
    const std::size_t count = points_.size();
    std::size_t i = from;
    float covered = 0.0f;
    while (covered < metres) {
        const std::size_t next = i + 1;
        if (next >= count) {
            if (!closed_) return count - 1;
            covered += length_ - along_[i];
            i = 0;
            continue;
        }
        covered += along_[next] - along_[i];
        i = next;
    }
    return i;
}

float RoadRider::bodyInLane(float offset, float range, float& speed) const {
    const RoadLine& road = *line;
    const Vector3 here = vehicle_->position();
    const Vector3 right = rightAt(index_);
    const Vector3 ahead{-right.z, 0.0f, right.x};
    const float sign = range < 0.0f ? -1.0f : 1.0f;
    // Ahead, the ray starts clear of the vehicle; behind, it starts as far ahead, so that a car
    // alongside counts as in the way (at a negative distance).
    const Vector3 origin =
        here + right * (offset - sideError_) + ahead * road.sensorStart + Vector3{0.0f, road.sensorHeight, 0.0f};
    // Along the lane: towards its point the ray's reach ahead (or behind, along the line's heading).
    Vector3 direction = ahead * sign;
    if (sign > 0.0f) {
        const std::size_t far = indexAhead(index_, std::fabs(range));
        const Vector3 target = points_[far] + rightAt(far) * offset + Vector3{0.0f, road.sensorHeight, 0.0f};
        const Vector3 toTarget{target.x - origin.x, 0.0f, target.z - origin.z};
        if (toTarget.magnitude() > 1.0f) direction = toTarget.normalized();
    }
    RaycastHit hit;
    speed = 0.0f;
    const float reach = std::fabs(range) + (sign < 0.0f ? road.sensorStart : 0.0f);
    if (!engine().service<Physics>().raycast(origin, direction, hit, reach, Physics::kAllLayers, body_.get())) {
        return std::numeric_limits<float>::infinity();
    }
    const Rigidbody* other = hit.rigidbody();
    // Only what moves on the road counts: the line keeps clear of walls, kerbs and ramps.
    if (!other || other->isKinematic() || &other->transform().root() == &vehicle_->root()) {
        return std::numeric_limits<float>::infinity();
    }
    speed = Vector3::dot(other->velocity(), direction);
    return sign < 0.0f ? hit.distance - road.sensorStart : hit.distance + road.sensorStart;
}

bool RoadRider::rearSpinning() const {
    const WheelCollider* rear = bike_ ? bike_->coll_rearWheel.get() : nullptr;
    WheelHit hit;
    return rear && rear->getGroundHit(hit) && hit.forwardSlip < -kSpinSlip;
}

float RoadRider::lightLimit(float speed) const {
    const RoadLine& road = *line;
    float limit = std::numeric_limits<float>::infinity();
    for (const Light& light : lights_) {
        const TrafficLightSignal* signal = light.signal.get();
        if (!signal || signal->phase() == TrafficLightSignal::Phase::Green) continue;
        float ahead = light.along - position_;
        if (closed_ && ahead < 0.0f) ahead += length_;
        if (ahead < 0.0f || ahead > speed * speed / road.braking + 60.0f) continue;
        const float room = std::max(0.0f, ahead - road.followGap);
        // Amber too close to stop at the plan's braking: ride on through.
        if (signal->phase() == TrafficLightSignal::Phase::Amber && speed * speed > road.braking * room * 1.5f) {
            continue;
        }
        limit = std::min(limit, std::sqrt(2.0f * road.braking * room));
    }
    return limit;
}

void RoadRider::ride(controlHub& hub, float dt) {
    const RoadLine& road = *line;
    Transform& vehicle = *vehicle_;
    const Rigidbody& body = *body_;
    const Vector3 here = vehicle.position();
    const Vector3 velocity = body.velocity();
    const float speed = planar(velocity.x, velocity.z);  // m/s over the ground
    Vector3 forward = vehicle.forward();
    forward.y = 0.0f;
    if (forward.magnitude() < 1e-3f) forward = Vector3{0.0f, 0.0f, 1.0f};
    forward = forward.normalized();

    const float moved = horizontalDistance(here, lastPosition_);
    lastPosition_ = here;
    // A jump (the scene put the vehicle back somewhere, or the programme before this rider
    // moved it) means searching the whole line again, and is no ground ridden.
    const bool jumped = moved > kJump;
    if (jumped) lost_ = true;
    locate(here, forward, lost_);
    if (lost_) locate(here, forward, true);

    // Trouble: crashed, tipped over or stuck while the plan wants to go.
    const float tipped = Vector3::angle(vehicle.up(), Vector3::up());
    const bool crashed = (bike_ && bike_->crashed) || tipped > road.tippedAngle;
    if (restartHold_ > 0.0f) {
        restartHold_ -= dt;
        hub.restartBike = restartHold_ > 0.0f;
        hub.fullRestartBike = hub.restartBike && fullRestart_;
        hub.Vertical = 0.0f;
        hub.Horizontal = 0.0f;
        if (!hub.restartBike) lost_ = true;
        return;
    }
    hub.restartBike = false;
    hub.fullRestartBike = false;
    const float ridden = jumped ? 0.0f : moved;
    sinceRestart_ += ridden;
    if (sinceRestart_ > kProgress) fruitlessRestarts_ = 0;
    if (!crashed) distance_ += ridden;
    // Straying counts while riding: not in trouble, and settled since the last restart.
    if (!crashed && troubleTime_ == 0.0f && sinceRestart_ > kProgress) {
        const float halfLane = std::max(road.laneWidth, 0.0f) / 2.0f;
        const float low = std::min(road.homeOffset, road.overtakeOffset) - halfLane;
        const float high = std::max(road.homeOffset, road.overtakeOffset) + halfLane;
        const float off = std::max(low - sideError_, sideError_ - high);
        worstOffRoad_ = std::max(worstOffRoad_, off);
    }

    // The lane: home, or the overtaking lane while something slower fills home.
    const float reach =
        std::max(kSensorReachMin, speed * speed / (2.0f * road.braking) + speed * kSensorReachTime + road.followGap);
    const float planned = allowed_[indexAhead(index_, speed * 0.5f)];
    // The rider looks ahead kLookInterval apart, and in between reckons the car it saw closer by
    // the speed difference.
    laneTime_ += dt;
    sinceLook_ += dt;
    const bool look = sinceLook_ >= kLookInterval;
    // Until the vehicle is across, the lane it leaves is watched too: the car it pulls out from
    // behind, or the one it has just passed, is still ahead of part of it.
    const bool changing = lateral_ != laneTarget_;
    if (look) {
        sinceLook_ = 0.0f;
        seen_ = bodyInLane(laneTarget_, reach, seenSpeed_);
        leaving_ = std::numeric_limits<float>::infinity();
        if (changing) {
            const float from = laneTarget_ == road.homeOffset ? road.overtakeOffset : road.homeOffset;
            leaving_ = bodyInLane(from, reach, leavingSpeed_);
        }
    } else {
        if (seen_ < std::numeric_limits<float>::infinity()) seen_ -= (speed - seenSpeed_) * dt;
        if (leaving_ < std::numeric_limits<float>::infinity()) leaving_ -= (speed - leavingSpeed_) * dt;
    }
    if (!changing) leaving_ = std::numeric_limits<float>::infinity();
    float aheadSpeed = seenSpeed_;
    float ahead = seen_;
    const bool canPass = road.overtakeOffset != road.homeOffset;
    if (look && canPass && laneTime_ > kLaneHold) {
        const float other = laneTarget_ == road.homeOffset ? road.overtakeOffset : road.homeOffset;
        const bool goingHome = other == road.homeOffset;
        const bool slowAhead = ahead < reach && aheadSpeed < planned - kPassMargin / kKmh;
        if (goingHome || slowAhead) {
            float otherSpeed = 0.0f;
            float behindSpeed = 0.0f;
            const float otherAhead = bodyInLane(other, reach, otherSpeed);
            // Behind in that lane: clear, or far enough for the car there to stay behind.
            const float behind = bodyInLane(other, -kSensorBehind, behindSpeed);
            const float closing = -behindSpeed - speed;  // m/s it comes up on the rider
            const bool clearBehind =
                behind > kSensorBehind || (behind > road.followGap && closing * kMergeTime < behind - road.followGap);
            const bool clear = otherAhead > (goingHome ? reach : ahead + road.followGap) && clearBehind;
            if (clear) {
                if (!goingHome) ++overtakes_;
                laneTarget_ = other;
                laneTime_ = 0.0f;
                ahead = seen_ = otherAhead;
                aheadSpeed = seenSpeed_ = otherSpeed;
            }
        }
    }
    lateral_ = Mathf::moveTowards(lateral_, laneTarget_, road.laneChangeRate * dt);

    // The speed plan: bends ahead, the car ahead (in either lane while changing), lights.
    float target = planned;
    for (const auto& [gap, gapSpeed] : {std::pair{ahead, aheadSpeed}, std::pair{leaving_, leavingSpeed_}}) {
        if (gap >= reach) continue;
        const float room = std::max(0.0f, gap - road.followGap);
        const float closing = std::max(0.0f, gapSpeed);
        target = std::min(target, std::sqrt(closing * closing + 2.0f * road.braking * room));
    }
    const float forLight = lightLimit(speed);
    if (forLight < target) {
        target = forLight;
        if (!stoppingForLight_ && forLight < kStandstill && speed < 2.0f * kStandstill) {
            stoppingForLight_ = true;
            ++redLightStops_;
        }
    } else {
        stoppingForLight_ = false;
    }
    const bool stuck = target > 5.0f / kKmh && speed < kStuckSpeed && !crashed;
    troubleTime_ = crashed || stuck ? troubleTime_ + dt : 0.0f;
    if (troubleTime_ > road.crashWait) {
        // Stand it up; a second fruitless time, back to the start.
        ++restarts_;
        ++fruitlessRestarts_;
        sinceRestart_ = 0.0f;
        troubleTime_ = 0.0f;
        trim_ = 0.0f;
        laneTarget_ = lateral_ = road.homeOffset;
        sinceLook_ = kLookInterval;
        laneTime_ = 0.0f;
        restartHold_ = kRestartPulse;
        fullRestart_ = fruitlessRestarts_ >= 3;
        if (fullRestart_) fruitlessRestarts_ = 0;
        hub.restartBike = true;
        hub.fullRestartBike = fullRestart_;
        hub.Vertical = 0.0f;
        return;
    }

    // Steering: aim the wheelbase at a point ahead in the lane.
    const float lookAhead = std::clamp(road.lookAheadTime * speed, road.minLookAhead, road.maxLookAhead);
    const std::size_t aim = indexAhead(index_, lookAhead);
    // Back to the lane at a bounded angle: a bike far off it (knocked aside, back from a restart)
    // aims no farther across from itself than 30 degrees from the line over the look-ahead, so
    // the rider does not turn across the road at speed to reach it.
    float aimLateral = lateral_;
    if (bike_) {
        const float across = lookAhead * kReturnSlope;
        aimLateral = std::clamp(lateral_, sideError_ - across, sideError_ + across);
    }
    const Vector3 point = points_[aim] + rightAt(aim) * aimLateral;
    const Vector3 toPoint{point.x - here.x, 0.0f, point.z - here.z};
    const float alpha = headingError(forward, toPoint);
    const float distance = std::max(toPoint.magnitude(), 1.0f);
    // Pointing away from the point (turned round by a crash): the tightest turn towards it.
    const float curvature =
        (std::fabs(alpha) < kRightAngle ? 2.0f * std::sin(alpha) : std::copysign(2.0f, alpha)) / distance;
    // Off its line (knocked aside, back from a restart): no faster than the bend back to it allows,
    // so the steering can bring it round.
    const bool offLine = std::fabs(sideError_ - lateral_) > kOffLine || std::fabs(alpha) > kOffHeading;
    if (offLine && std::fabs(curvature) > 1e-4f) {
        target = std::min(target, std::sqrt(road.cornerAcceleration / std::fabs(curvature)));
    }

    // Throttle and brakes.
    // Brakes are put on firmly and held until the speed is down to the plan, then left off a
    // while: a front brake let go and caught again at once unsettles the fork.
    const float error = (target - speed) * kKmh;  // km/h
    sinceBraking_ += dt;
    if (braking_ && error >= 0.0f) {
        braking_ = false;
        sinceBraking_ = 0.0f;
    } else if (!braking_ && error < -road.brakeMargin && sinceBraking_ > road.brakeRest) {
        braking_ = true;
    }
    // One grip budget per tyre: what the bend takes sideways (the lean, or the yaw rate at this
    // speed) is not there for the brakes, so the lever is eased in a lean; the rear brake helps
    // only while the bike is nearly upright.
    const float yawRate = body.angularVelocity().y;
    const float sideways =
        std::max(std::fabs(speed * yawRate), kGravity * std::tan(std::min(tipped, kSteepestLean) / kDegrees));
    const float gripLeft =
        road.brakeGrip > 0.0f
            ? std::sqrt(std::max(0.0f, 1.0f - (sideways / road.brakeGrip) * (sideways / road.brakeGrip)))
            : 1.0f;
    const float brakeCap = road.brakeMin + (road.maxBrake - road.brakeMin) * gripLeft;
    float vertical = 0.0f;
    bool rearBrake = false;
    if (braking_) {
        vertical = -std::clamp(road.brakeMin - road.speedGain * (error + road.brakeMargin), road.brakeMin, brakeCap);
        rearBrake = sideways < road.rearBrakeSideways;
    } else if (error > 0.0f) {
        vertical = std::min(road.speedGain * error, road.maxThrottle);
    }
    if (vertical > 0.0f && rearSpinning()) {
        // The rear tyre spun past its grip (a knock or a landing unloaded it under power): it
        // carries on spinning up under the throttle and keeps no side grip, so the rear steps out.
        // The throttle is shut until it grips again.
        vertical = 0.0f;
    }
    // A bike sliding (its travel well off its heading, after a knock): brakes and throttle off, so
    // that both tyres have their grip for the side and the steering can catch it.
    const Vector3 travel{velocity.x, 0.0f, velocity.z};
    if (bike_ && speed > kSlideSpeed && std::fabs(headingError(forward, travel)) > kSlideAngle) {
        vertical = 0.0f;
        rearBrake = false;
    }
    if (target < kStandstill && speed < 2.0f) {
        // Waiting: hold the rear brake, not the front (from a stand that would be reverse).
        vertical = 0.0f;
        rearBrake = true;
    }

    const float kmh = speed * kKmh;
    float limit = road.steerAtRest;
    if (bike_) {
        limit = bike_->wheelbarRestrictCurve.evaluate(kmh);
    } else if (road.steerLimitSpeed > 0.0f) {
        limit = Mathf::lerp(road.steerAtRest, road.steerAtSpeed, Mathf::clamp01(kmh / road.steerLimitSpeed));
    }
    if (road.maxLeanAngle > 0.0f && speed > 1.0f) {
        // The steady turn at this speed that leans the vehicle no further.
        const float lean = std::tan(road.maxLeanAngle / kDegrees);
        limit = std::min(limit, std::atan(lean * road.wheelbase * kGravity / (speed * speed)) * kDegrees);
    }
    if (crashed || speed < kStandstill) {
        trim_ = 0.0f;
    } else {
        trim_ = std::clamp(trim_ + road.steerTrim * alpha * dt, -kTrimLimit, kTrimLimit);
    }
    // The yaw rate the aim asks for, and the rate full steering gives at this speed: a vehicle
    // turns into a steer with a lag, so the shortfall of its yaw rate is steered for as well.
    const float wanted = speed * curvature;
    const float full = std::max(speed, 1.0f) * std::tan(std::max(limit, 0.1f) / kDegrees) / road.wheelbase;
    const float gain = road.yawRateGain;
    const float horizontal = std::clamp((wanted + gain * (wanted - yawRate)) / full + trim_, -1.0f, 1.0f);

    hub.Vertical = vertical;
    hub.Horizontal = horizontal;
    hub.rearBrakeOn = rearBrake;
    // The aid on, as a rider keeps it on the road; weight into the bend, forward when pulling
    // hard at low speed (against a wheelie), back under hard braking.
    hub.ESPMode = true;
    hub.HorizontalMassShift = std::clamp(bend_[index_] * road.weightShift, -kMaxWeightShift, kMaxWeightShift);
    hub.VerticalMassShift = vertical > 0.5f && kmh < 80.0f ? 0.5f : vertical < -0.5f ? -0.5f : 0.0f;
}

void RoadRider::update() {
    if (time().time() < startTime) return;
    if (!attach() || points_.size() < 2 || !body_) return;
    ride(*record, time().deltaTime());
}

void RoadRider::visitFields(FieldVisitor& v) {
    v.field("record", record);
    v.field("line", line);
    v.field("startTime", startTime);
}

}  // namespace lanesplit
