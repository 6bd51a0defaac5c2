/*
 * Builds a pedal bike at a given pose, with its visible parts sized from the tuning and a few
 * fixed widths. The root is placed first, and the colliders, frame, wheels and crank are then set
 * up in its frame. The components come after them in order of dependence: the balance takes the
 * wheels, the crash controller takes the balance, and the bike takes the wheels, input and crash
 * controller. The pedal manager takes the crank and pedals. Moving one of these steps ahead of
 * what it refers to would store a null pointer in it.
 */
#include "rigs/PedalBikeRig.h"

#include <string>

#include "platform/outside/PedalBikeBody.h"
#include "platform/outside/PedalBikeCrash.h"
#include "platform/outside/PedalBikeInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LeanController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "rigs/RigParts.h"
#include "shell/PedalManager.h"

namespace lanesplit {

namespace {

// Drawn sizes of the thin parts (the rest follow the tuning's wheels, crank and boxes).
constexpr float kTyreWidth = 0.04f;                // m
constexpr float kTubeWidth = 0.05f;                // m, frame tubes seen from behind
constexpr Vector3 kPedalSize{0.1f, 0.03f, 0.08f};  // m
constexpr float kCrankWidth = 0.03f;               // m

// Only the diameter follows the tuning here, the tyre width being fixed: a radius of 0.34 m is
// drawn 0.68 m high and long. The tyre material's name includes the root's name, which keeps it
// distinct between bikes with different names.
WheelCollider& wheel(Scene& scene, GameObject& root, const std::string& name, Vector3 position,
                     const WheelTuning& tuning, const PedalBikeTuning& bike) {
    GameObject& object = scene.createObject(name, &root.transform());
    object.transform().setLocalPosition(position);
    WheelCollider& collider = object.addComponent<WheelCollider>([&](WheelCollider& w) { tuning.applyTo(w); });
    const float diameter = 2.0f * tuning.radius;
    RigParts::visible(scene, name + " mesh", &object.transform(), Vector3::zero(), "bicycle_wheel",
                      root.name() + " " + name + " tyre", bike.tyreColor, {kTyreWidth, diameter, diameter});
    return collider;
}

}  // namespace

PedalBikeRig PedalBikeRig::build(Scene& scene, const PedalBikeTuning& tuning, Vector3 position, Quaternion rotation) {
    PedalBikeRig rig;
    GameObject& root = scene.createObject(tuning.name);
    rig.root = &root;
    if (!tuning.tag.empty()) root.setTag(tuning.tag);
    root.transform().setPositionAndRotation(position, rotation);
    for (const RigBox& box : tuning.colliders) {
        BoxCollider& collider = RigParts::box(scene, root, box);
        // A box on an object of its own is the rider's body: drawn filling it.
        if (!box.object.empty() && !box.isTrigger) {
            // The model goes on the collider's own object with the box's size and centre, so the
            // drawn rider matches the collider. Boxes on the root and triggers stay undrawn.
            RigParts::model(scene, collider.gameObject(), "capsule", tuning.name + " rider", tuning.riderColor,
                            box.size, box.center);
        }
    }
    // The frame spans the wheel hubs and rises from them to the saddle above the bottom bracket.
    const Vector3 rearHub = tuning.rearWheelPosition;
    const Vector3 frontHub = tuning.frontWheelPosition;
    // The frame's height depends on the rear wheel alone: with a radius of 0.35 m the top lies
    // 0.56 m above the rear hub, whatever the hub's own height.
    const float frameTop = rearHub.y + tuning.rearWheel.radius * 1.6f;
    // The length is the front hub's z minus the rear's, so the front hub must lie further along
    // +z. Hubs at 0.6 and -0.4 m give a frame 1.0 m long, centred at 0.1 m.
    RigParts::visible(scene, "frame", &root.transform(), Vector3::zero(), "bicycle_frame", tuning.name + " frame",
                      tuning.frameColor, {kTubeWidth, frameTop - rearHub.y, frontHub.z - rearHub.z},
                      {0.0f, (frameTop + rearHub.y) / 2.0f, (frontHub.z + rearHub.z) / 2.0f});
    rig.rearWheel = &wheel(scene, root, "rear wheel", tuning.rearWheelPosition, tuning.rearWheel, tuning);
    rig.frontWheel = &wheel(scene, root, "front wheel", tuning.frontWheelPosition, tuning.frontWheel, tuning);

    // Centred on the root's origin and twice the crank length high, so an arm reaches one crank
    // length to either side of the axle.
    rig.crank = &RigParts::visible(scene, "crank", &root.transform(), Vector3::zero(), "crank", tuning.name + " crank",
                                   tuning.frameColor, {kCrankWidth, 2.0f * tuning.crankLength, kCrankWidth});
    for (const float side : {-1.0f, 1.0f}) {
        // The signs put the pedals at opposite ends of the crank: with a crank length of 0.17 m
        // the left one sits at x -0.1, y 0.17 and the right one at x 0.1, y -0.17. Both are
        // children of the crank and are carried round with it.
        rig.pedalObjects.push_back(&RigParts::visible(scene, side < 0.0f ? "pedal left" : "pedal right",
                                                      &rig.crank->transform(),
                                                      {side * 0.1f, -side * tuning.crankLength, 0.0f}, "pedal",
                                                      tuning.name + " pedal", tuning.tyreColor, kPedalSize));
    }

    rig.body = &root.addComponent<Rigidbody>([&](Rigidbody& body) {
        body.setMass(tuning.mass);
        body.setAngularDrag(tuning.angularDrag);
        body.setCenterOfMass(tuning.centerOfMass);
        // Written without a condition, so the tuning has to supply a usable tensor for every pedal
        // bike.
        body.setInertiaTensor(tuning.inertiaTensor);
    });
    // Added whatever the stiffness is, so the crash controller below receives a balance that
    // exists.
    rig.balance = &root.addComponent<LeanController>([&](LeanController& balance) {
        tuning.balance.applyTo(balance);
        balance.frontWheel = rig.frontWheel;
        balance.rearWheel = rig.rearWheel;
    });
    rig.input = &root.addComponent<PedalBikeInput>();
    rig.crash = &root.addComponent<PedalBikeCrash>([&](PedalBikeCrash& crash) {
        crash.balance = rig.balance;
        crash.crashAngle = tuning.crashAngle;
        crash.crashSpeed = tuning.crashSpeed;
    });
    rig.bike = &root.addComponent<PedalBikeBody>([&](PedalBikeBody& bike) {
        // The rear wheel has index 0 and the front wheel index 1.
        bike.wheelColliders = {rig.rearWheel, rig.frontWheel};
        bike.input = rig.input;
        bike.crash = rig.crash;
        bike.gearRatios = tuning.gearRatios;
        bike.maxCrankTorque = tuning.maxCrankTorque;
        bike.riderPower = tuning.riderPower;
        bike.maxCadence = tuning.maxCadence;
        bike.shiftUpCadence = tuning.shiftUpCadence;
        bike.shiftDownCadence = tuning.shiftDownCadence;
        bike.shiftInterval = tuning.shiftInterval;
        bike.brakeTorque = tuning.brakeTorque;
        bike.maxSteerAngle = tuning.maxSteerAngle;
        bike.highSpeedSteerAngle = tuning.highSpeedSteerAngle;
        bike.steerLimitSpeed = tuning.steerLimitSpeed;
        bike.dragArea = tuning.dragArea;
    });
    rig.pedals = &root.addComponent<PedalManager>([&](PedalManager& pedals) {
        // x runs from side to side, the direction in which the pedals are set apart, so turning
        // about it swings them through the bike's upright plane.
        pedals.pedalRotationAxis = SpinAxis::X;
        pedals.pedalRotationOBJ = rig.crank;
        // The crank follows the first and last ratios of the gearbox, evenly between them.
        pedals.gearRatioInFirstGear = tuning.gearRatios.empty() ? 1.0f : tuning.gearRatios.front();
        // Reading the front or back of an empty list is undefined, hence the fallback of 1. Ratios
        // of 1.2, 2.0 and 3.4 give 1.2 for the first gear and 3.4 for the last; a single ratio
        // serves as both.
        pedals.gearRatioInLastGear = tuning.gearRatios.empty() ? 1.0f : tuning.gearRatios.back();
        for (GameObject* pedal : rig.pedalObjects) pedals.pedals.emplace_back(pedal);
    });
    return rig;
}

}  // namespace lanesplit
