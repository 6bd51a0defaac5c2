/*
 * Drives one traffic car along a chain of road nodes. After the frame, CheckDist picks the node to
 * head for, and Behaviour turns bends, branches, obstacles and stop orders into a value of
 * topspeed and brake flags. The physics step steers towards the node, caps the velocity at
 * topspeed and lets BrakeHold turn the flags into drag and a brake factor. Trigger handlers feed
 * the same flags. Speed cuts overwrite topspeed, while backuptopspeed keeps the value that
 * ReturnTopseed restores after a wait. A car leaves play by deactivating its object, so the
 * spawner can place it again.
 */
#include "traffic/ESVehicleAI.h"

#include <cmath>

#include "platform/effects/Light.h"
#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/outside/TrafficLightSignal.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "traffic/ESNodeManager.h"

namespace lanesplit {

namespace {

// Limits ending in Sqr are compared with CalculateDistance, which returns squared metres, so a new
// radius must be entered squared: 60 m would be 3600.
constexpr float kLookAheadSqr = 2500.0f;      // look-ahead radius for the branch draw, (50 m)^2
constexpr float kEndOfChainSqr = 25.0f;       // end-of-chain removal radius, (5 m)^2
constexpr float kObstacleDropSqr = 400.0f;    // an obstacle farther than 20 m is dropped, m^2
constexpr float kRestoreWait = 1.5f;          // accumulated seconds before topspeed returns
constexpr float kBalanceJumpLimit = 10.0f;    // larger yaw changes in one step turn nothing, degrees
constexpr float kWheelModelMinSpeed = 0.09f;  // wheel models rest below this, driver speed unit
constexpr float kBrakeDrag = 500.0f;          // drag while braking, 1/s
constexpr float kBrakeLightOn = 0.8f;         // brake light intensity while braking
constexpr float kBrakeLightFade = 0.1f;       // brake light lerp factor per call

bool hasBranches(const ESNodeManager* node) { return node && !node->ConnectedNode.empty(); }

// A traffic car's root is the "AI" container; the player's bike is tagged "Player".
bool isTrafficOrPlayer(Transform& part) {
    // Only the topmost object is examined. Pooled cars pass because the spawner creates them under
    // its "AI" container; a car moved under another root would no longer count as an obstacle.
    Transform& root = part.root();
    return root.gameObject().name() == "AI" || root.gameObject().compareTag("Player");
}

}  // namespace

// ---- Set-up ---------------------------------------------------------------------------------------

void ESVehicleAI::awake() { backuptopspeed = topspeed; }

// Remembers one node and its manager. A node without a manager fails the second test and is
// searched again on each call, and an empty reference gives null, which callers must expect.
const ESNodeManager* ESVehicleAI::nodeOf(const Ref<Transform>& node) {
    Transform* at = node.get();
    if (!at) return nullptr;
    // The node's manager is looked up once per node the car heads for, not on every read.
    if (nodeLookedUp_.get() != at || !nodeManager_) {
        nodeLookedUp_ = at;
        nodeManager_ = at->getComponent<ESNodeManager>();
    }
    return nodeManager_.get();
}

void ESVehicleAI::start() {
    CarRb = getComponent<Rigidbody>();
    backupdistapart = DistanceApart;
    GameObject* bike = scene().findWithTag("Player");
    player = bike ? &bike->transform() : nullptr;
}

// ---- Handlers -------------------------------------------------------------------------------------

void ESVehicleAI::fixedUpdate() {
    AI();
    RegulateAI();
    BrakeHold();
}

void ESVehicleAI::lateUpdate() {
    CheckDist();
    Behaviour();
}

// Braking flags set here already act in the next BrakeHold, before Behaviour has looked at the
// obstacle. Other colliders only raise callsensor.
void ESVehicleAI::onTriggerEnter(Collider& other) {
    if (isTrafficOrPlayer(other.transform())) {
        TriggerObjectBraking = true;
        TriggerObject = &other.transform();
    }
    callsensor = true;
}

// Counts a hit with the player, recognised by the tag of the struck object or of its root, then
// makes physics ignore this pair of colliders. Other colliders of the player can still hit the
// car.
void ESVehicleAI::onCollisionEnter(const Collision& collision) {
    GameObject* party = collision.gameObject();
    Transform* partyTransform = collision.transform();
    if (!party || !partyTransform) return;
    if (!party->compareTag("Player") && !partyTransform->root().gameObject().compareTag("Player")) return;
    ++collisionsWithPlayer_;
    Collider* first = party->getComponent<Collider>();
    if (collision.collider && first) engine().service<Physics>().ignoreCollision(*collision.collider, *first);
}

// Any collider leaving the trigger clears the obstacle and the stop order, whichever one had set
// them.
void ESVehicleAI::onTriggerExit(Collider& other) {
    (void)other;
    TriggerObject = nullptr;
    returntriggerstay = false;
    // The light must learn which car left last before the reference to it is dropped on the next
    // line.
    if (trafficlightctrl) trafficlightctrl->LastVeh = &transform();
    trafficlightctrl = nullptr;
    Stop = false;
    callsensor = false;
    ReturnTopseed();
}

// ---- Removal far away (physics step), node following and behaviour (after every frame) -----------

void ESVehicleAI::RegulateAI() {
    // Without a player there is no distance to judge, so the car stays in play.
    if (!player) return;
    if (CalculateDistance(player->position(), transform().position()) > SpawnDistance * SpawnDistance) {
        ++removalsFar_;
        // The spawner recounts its active cars after this step, which lowers its count by one.
        gameObject().setActive(false);
    }
}

// Moves on to the following node on arrival, then prepares the choice for the node after it. The
// second half already works with the new TargetNode, so both steps can happen in one call.
void ESVehicleAI::CheckDist() {
    if (!TargetNode) return;
    const Vector3 here = transform().position();
    if (CalculateDistance(here, TargetNode->position()) < DistanceApart * DistanceApart) {
        const ESNodeManager* reached = nodeOf(TargetNode);
        // At a branching node the pending draw decides, and NextNode is taken only if the draw
        // picked it. An empty NextTarget leaves the car without a target, which the check below
        // catches.
        if (hasBranches(reached)) TargetNode = NextTarget;
        else if (reached && reached->NextNode) TargetNode = reached->NextNode;
    }
    if (!TargetNode) return;
    if (CalculateDistance(here, TargetNode->position()) >= kLookAheadSqr) return;
    const ESNodeManager* node = nodeOf(TargetNode);
    if (!node) return;
    const int count = static_cast<int>(node->ConnectedNode.size());
    doRange = true;
    // The draw is repeated on every call within the look-ahead radius, so the last one before
    // arrival counts. The value count stands for NextNode: with two branches and a NextNode, r is
    // 0, 1 or 2, one for each way out.
    int r = random().range(0, count + 1);
    doRange = false;
    if (r == count) {
        if (node->NextNode) {
            NextTarget = node->NextNode;
            return;
        }
        if (count == 0) return;
        // With no NextNode the extra value falls back to the last branch: with two branches, r = 2
        // becomes 1, so that branch is drawn twice as often as the first.
        r -= 1;
    }
    NextTarget = node->ConnectedNode[static_cast<std::size_t>(r)];
}

// Cuts topspeed while the heading is too far off and the car is too fast. Once either condition
// ends, SpeedClamped is cleared, but topspeed usually stays low until ReturnTopseed has gathered
// its full wait.
void ESVehicleAI::cautiousCut(float offAngle) {
    if (offAngle > CautiosAngle && currentspeed > CautiosSpeed && !increasedistcheck) {
        topspeed = CautiosSpeed;
        SpeedClamped = true;
    } else if (SpeedClamped) {
        ReturnTopseed();
        SpeedClamped = false;
    }
}

// Later blocks override earlier ones: the cautious cuts come first, an obstacle then forces
// topspeed to 0, and Stop has the last word. Moving a ReturnTopseed call below them could lift
// topspeed while the car should stand.
void ESVehicleAI::Behaviour() {
    Transform& car = transform();
    const Vector3 here = car.position();
    if (TargetNode) {
        const Vector3 dir = TargetNode->position() - here;
        const ESNodeManager* node = nodeOf(TargetNode);

        if (node && node->NextNode && NextTarget) {
            nextnodeangle = Vector3::angle(car.forward(), NextTarget->position() - here);
            cautiousCut(nextnodeangle);
        }

        tempangle = angle;
        angle = Vector3::angle(car.forward(), dir);
        cautiousCut(angle);

        if (hasBranches(node) && currentspeed > CautiosSpeed && !increasedistcheck) {
            topspeed = CautiosSpeed;
            SpeedClamped = true;
        } else {
            if (SpeedClamped) {
                ReturnTopseed();
                SpeedClamped = false;
            }
            if (currentspeed != backuptopspeed) ReturnTopseed();
        }

        // Only a node that has a manager but neither NextNode nor branches ends the chain; a
        // target without a manager never removes the car.
        if (SmartDelect && CalculateDistance(here, TargetNode->position()) < kEndOfChainSqr && node &&
            !node->NextNode && node->ConnectedNode.empty()) {
            ++removalsAtEnd_;
            gameObject().setActive(false);
        }

        // An object that itself carries this tag is let go, and the test below then takes the
        // no-obstacle path in the same call.
        if (TriggerObject && TriggerObject->gameObject().compareTag("AIVehicle")) {
            returntriggerstay = false;
            TriggerObject = nullptr;
        }

        if (TriggerObject) {
            if (isTrafficOrPlayer(*TriggerObject)) {
                TriggerObjectBraking = true;
                forcereturnspeed = true;
                topspeed = 0.0f;
                BrakeCounter = 0.0f;
            }
            if (CalculateDistance(TriggerObject->position(), here) > kObstacleDropSqr) TriggerObject = nullptr;
        } else {
            // After an obstacle is gone, forcereturnspeed keeps the restore timer running call
            // after call until topspeed is back at its backup value.
            if (forcereturnspeed) {
                TriggerObjectBraking = false;
                ReturnTopseed();
                if (topspeed == backuptopspeed) forcereturnspeed = false;
            }
            TriggerObjectBraking = false;
        }
    }

    // Placed outside the target check, so a stop order also holds a car that has no node to head
    // for.
    Trafficlightbraking = Stop;
    if (Stop) {
        BrakeCounter = 0.0f;
        topspeed = 0.0f;
    }
}

// ---- Physics step -----------------------------------------------------------------------------------

void ESVehicleAI::AI() {
    // CarSpeed must run before WheelAlignment, which reads the fresh currentspeed. Brakemul still
    // holds what BrakeHold set in the previous step, as fixedUpdate calls that afterwards.
    ApplySteer();
    SteerBalance();
    CarSpeed();
    // Motor and brake torque in one pass over the wheels: nothing between them reads either.
    const float torque = returnmotor ? 0.0f : EngineTorque;
    const float brakeTorque = Brakefroce * Brakemul;
    for (const std::vector<Ref<WheelCollider>>* axle : {&frontwheel, &rearwheel}) {
        for (const Ref<WheelCollider>& ref : *axle) {
            WheelCollider& wheel = *ref;
            wheel.motorTorque = torque;
            wheel.brakeTorque = brakeTorque;
        }
    }
    WheelAlignment();
    BrakeLights(TriggerObjectBraking);
}

// Leaves out BrakeHold, so drag and Brakemul keep their last values when a step is run through
// here.
void ESVehicleAI::ControlAI() {
    AI();
    RegulateAI();
}

// The wheels first move towards the angle found in the previous step, then the new one is
// computed. A target at local (3, 0, 4) has length 5, so targetangle is 3 / 5 = 0.6 of
// maxsteerangle.
void ESVehicleAI::ApplySteer() {
    LerpToSteerAngle();
    if (!TargetNode) return;
    const Vector3 local = transform().inverseTransformPoint(TargetNode->position());
    const float length = local.magnitude();
    // A target at the car's own position has no direction: steer straight rather than divide 0 by 0.
    targetangle = length > 0.0f ? maxsteerangle * (local.x / length) : 0.0f;
}

void ESVehicleAI::LerpToSteerAngle() {
    // Each step covers a fraction of the remaining angle: with a step of 0.02 s and turnspeed 5
    // the factor is 0.1, so a wheel going from 0 to 24 degrees reaches 2.4, then 4.56.
    const float factor = time().deltaTime() * turnspeed;
    for (const Ref<WheelCollider>& wheel : frontwheel)
        wheel->steerAngle = Mathf::lerp(wheel->steerAngle, targetangle, factor);
}

namespace {

// Whether a wheel's ground hit has a normal (a wheel off the ground reports none), read in place
// rather than copied out hit by hit.
bool touchesGround(const WheelCollider& wheel) {
    return wheel.isGrounded && !(wheel.groundHit.normal == Vector3::zero());
}

}  // namespace

// Turns the velocity along with part of the body's yaw change, so the car slides less in bends.
// Going from 30 to 32 degrees with a factor of 0.5 turns it by 1 degree. A single wheel off the
// ground skips the step and leaves OldRot as it was.
void ESVehicleAI::SteerBalance() {
    for (const Ref<WheelCollider>& wheel : frontwheel) {
        if (!touchesGround(*wheel)) return;
    }
    for (const Ref<WheelCollider>& wheel : rearwheel) {
        if (!touchesGround(*wheel)) return;
    }
    const float yaw = transform().rotation().eulerYaw();
    if (std::fabs(OldRot - yaw) < kBalanceJumpLimit) {
        const Quaternion turn = Quaternion::angleAxis((yaw - OldRot) * SteerBalanceFactor, Vector3::up());
        CarRb->setVelocity(turn * CarRb->velocity());
    }
    // Updated even when the jump was too large, so the next step compares with the present yaw and
    // the balance resumes.
    OldRot = yaw;
}

void ESVehicleAI::CarSpeed() {
    const Vector3 velocity = CarRb->velocity();
    // Measured before the cap, so currentspeed can exceed topspeed for a step. A topspeed of 0
    // removes the whole velocity at once, the vertical part included.
    currentspeed = velocity.magnitude() * kSpeedUnit;
    if (currentspeed > topspeed) CarRb->setVelocity(velocity.normalized() * (topspeed / kSpeedUnit));
}

void ESVehicleAI::Motor() {
    const float torque = returnmotor ? 0.0f : EngineTorque;
    for (const Ref<WheelCollider>& wheel : frontwheel) wheel->motorTorque = torque;
    for (const Ref<WheelCollider>& wheel : rearwheel) wheel->motorTorque = torque;
}

namespace {

// Gives each wheel model its collider's world pose, stopping at the first missing model; false
// when one was missing.
bool placeWheelModels(const std::vector<Ref<WheelCollider>>& colliders, const std::vector<Ref<Transform>>& models) {
    // Colliders and models are paired by index, so both lists must be in the same order; surplus
    // models are left alone.
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        if (i >= models.size() || !models[i]) return false;
        Vector3 position;
        Quaternion rotation;
        colliders[i]->getWorldPose(position, rotation);
        models[i]->setPositionAndRotation(position, rotation);
    }
    return true;
}

}  // namespace

void ESVehicleAI::WheelAlignment() {
    if (currentspeed < kWheelModelMinSpeed) return;
    // An empty front list means no models to place and goes on to the rear, but a gap in a filled
    // list ends the whole update.
    if (!frontwheelmeshes.empty() && !placeWheelModels(frontwheel, frontwheelmeshes)) return;
    if (!rearwheelmeshes.empty()) placeWheelModels(rearwheel, rearwheelmeshes);
}

// The fade counts calls, not seconds: a dark light goes to 0.08, then 0.152, nearing 0.8 without
// jumping. The argument's type picks the overload, so pass a real bool here.
void ESVehicleAI::BrakeLights(bool brake) {
    const float target = brake ? kBrakeLightOn : 0.0f;
    for (const Ref<Light>& light : brakeLights) {
        if (light) light->intensity = Mathf::lerp(light->intensity, target, kBrakeLightFade);
    }
}

void ESVehicleAI::BrakeLights(float brake) {
    const bool braking = brake > 0.1f;
    const float target = braking ? kBrakeLightOn : 0.0f;
    for (const Ref<Light>& light : brakeLights) {
        if (light) light->intensity = Mathf::lerp(light->intensity, target, kBrakeLightFade);
        log().info(braking ? "DEBE FRENAR" : "NO DEBE FRENAR");
    }
}

// The engine runs handlers only while the game plays, so the restore always counts.
void ESVehicleAI::ReturnTopseed() {
    if (topspeed == backuptopspeed) return;
    returnspeedrout += time().deltaTime();
    if (returnspeedrout >= kRestoreWait) {
        returnspeedrout = 0.0f;
        topspeed = backuptopspeed;
    }
}

float ESVehicleAI::CalculateDistance(Vector3 currentposition, Vector3 targetposition) const {
    return (targetposition - currentposition).sqrMagnitude();
}

void ESVehicleAI::BrakeHold() {
    // Any one flag is enough to hold the car, and all must be clear before drag and brake are
    // released.
    if (Trafficlightbraking || TriggerObjectBraking || AngleBraking || Stop) {
        CarRb->setDrag(kBrakeDrag);
        Brakemul = 1.0f;
    } else {
        // A released car may still have the topspeed of 0 left by a stop; this flag makes
        // Behaviour bring the speed back once no obstacle remains.
        if (topspeed == 0.0f) forcereturnspeed = true;
        returnmotor = false;
        CarRb->setDrag(0.0f);
        Brakemul = 0.0f;
    }
}

// The removal and collision counters and the node lookup are not visited; nodeOf rebuilds the
// lookup from the node it is given.
void ESVehicleAI::visitFields(FieldVisitor& v) {
    v.field("TargetNode", TargetNode);
    v.field("frontwheel", frontwheel);
    v.field("rearwheel", rearwheel);
    v.field("frontwheelmeshes", frontwheelmeshes);
    v.field("rearwheelmeshes", rearwheelmeshes);
    v.field("EngineTorque", EngineTorque);
    v.field("Brakefroce", Brakefroce);
    v.field("maxsteerangle", maxsteerangle);
    v.field("targetangle", targetangle);
    v.field("turnspeed", turnspeed);
    v.field("SteerBalanceFactor", SteerBalanceFactor);
    v.field("topspeed", topspeed);
    v.field("smoothtargetspeed", smoothtargetspeed);
    v.field("CautiosAngle", CautiosAngle);
    v.field("CautiosSpeed", CautiosSpeed);
    v.field("RealseBrakeTime", RealseBrakeTime);
    v.field("closerangspeed", closerangspeed);
    v.field("AvoidObstacles", AvoidObstacles);
    v.field("SmartDelect", SmartDelect);
    v.field("SpawnDistance", SpawnDistance);
    v.field("player", player);
    v.field("DistanceApart", DistanceApart);
    v.field("overtakedistapart", overtakedistapart);
    v.field("overtakespeed", overtakespeed);
    v.field("forcereturnspeed", forcereturnspeed);
    v.field("currentspeed", currentspeed);
    v.field("Brakemul", Brakemul);
    v.field("backuptopspeed", backuptopspeed);
    v.field("nextnodeangle", nextnodeangle);
    v.field("angle", angle);
    v.field("tempangle", tempangle);
    v.field("CarRb", CarRb);
    v.field("BrakeCounter", BrakeCounter);
    v.field("doRange", doRange);
    v.field("NextTarget", NextTarget);
    v.field("returnmotor", returnmotor);
    v.field("SpeedClamped", SpeedClamped);
    v.field("Stop", Stop);
    v.field("callsensor", callsensor);
    v.field("trafficlightctrl", trafficlightctrl);
    v.field("TriggerObject", TriggerObject);
    v.field("increasedistcheck", increasedistcheck);
    v.field("backupdistapart", backupdistapart);
    v.field("AngleBraking", AngleBraking);
    v.field("Trafficlightbraking", Trafficlightbraking);
    v.field("TriggerObjectBraking", TriggerObjectBraking);
    v.field("returntriggerstay", returntriggerstay);
    v.field("returnspeedrout", returnspeedrout);
    v.field("OldRot", OldRot);
    v.field("brakeLights", brakeLights);
}

}  // namespace lanesplit
