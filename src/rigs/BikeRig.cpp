/*
 * Builds a bike's object tree from a tuning and hands its parts to a controller. buildParts()
 * creates the root, then the centre of mass, colliders, bodywork, wheels and metal parts below it,
 * and last the rigid body and the optional balance, collecting pointers in a BikeRig. wire()
 * copies those pointers and the driving figures into a BikeController, so it needs a rig that
 * buildParts() has filled.
 */
#include "rigs/BikeRig.h"

#include <cmath>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/LeanController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "rigs/RigBox.h"
#include "rigs/RigParts.h"

namespace lanesplit {

namespace {

// Creates one wheel under `root` and returns its collider; the visible mesh object comes back
// through `mesh`. The position is local to `root`.
WheelCollider& wheel(Scene& scene, Transform& root, const std::string& name, Vector3 position,
                     const WheelTuning& tuning, Color tyre, GameObject*& mesh) {
    GameObject& object = scene.createObject(name, &root);
    object.transform().setLocalPosition(position);
    WheelCollider& collider = object.addComponent<WheelCollider>([&](WheelCollider& w) { tuning.applyTo(w); });
    // The visible wheel is the collider's first child; its own material shows the brake indicator.
    // Drawn as a tyre half as wide as its radius.
    const float diameter = 2.0f * tuning.radius;
    // A radius of 0.3 m gives a mesh 0.15 m wide and 0.6 m high and long.
    mesh = &RigParts::visible(scene, name + " mesh", &object.transform(), Vector3::zero(), "wheel", name + " tyre",
                              tyre, {tuning.radius * 0.5f, diameter, diameter});
    return collider;
}

}  // namespace

// Later parts depend on earlier ones: the forks hang on the handlebar, and the balance takes both
// wheel colliders. `position` places the root, while the positions in the tuning are local to a
// part's parent.
BikeRig BikeRig::buildParts(Scene& scene, const BikeTuning& tuning, Vector3 position) {
    BikeRig rig;
    GameObject& root = scene.createObject(tuning.name);
    rig.root = &root;
    if (!tuning.tag.empty()) root.setTag(tuning.tag);
    root.transform().setPosition(position);
    Transform& frame = root.transform();

    rig.centerOfMass = &scene.createObject("CoM", &frame).transform();
    rig.centerOfMass->setLocalPosition({0.0f, tuning.normalCoM, 0.0f});
    for (const RigBox& box : tuning.colliders) rig.colliders.push_back(&RigParts::box(scene, root, box));
    // The bodywork is drawn as the frame's box: the first collider on the root.
    Vector3 bodySize{0.35f, 0.4f, 1.1f};
    // This size and centre stay in use when the tuning has no solid box on the root itself.
    Vector3 bodyCenter = Vector3::zero();
    for (const RigBox& box : tuning.colliders) {
        if (!box.object.empty() || box.isTrigger) continue;
        bodySize = box.size;
        // The box centre is relative to the root but the mesh is drawn relative to the bodywork
        // object, so that object's offset is taken out. A box centred at height 0.6 with the
        // bodywork at 0.5 is drawn 0.1 above the bodywork's origin.
        bodyCenter = box.center - tuning.bodyworkPosition;
        break;
    }
    rig.bodywork = &RigParts::visible(scene, "bodywork", &frame, tuning.bodyworkPosition, "bike_body", "bodywork",
                                      tuning.bodyworkColor, bodySize, bodyCenter);

    rig.frontWheel = &wheel(scene, frame, kFrontWheelName, tuning.frontWheelPosition, tuning.frontWheel,
                            tuning.tyreColor, rig.frontWheelMesh);
    // A nose of zero or less adds no extra part to the front tyre.
    if (tuning.frontTyreNose > 0.0f) {
        RigParts::tyreNose(scene, root, tuning.frontWheelPosition, tuning.frontWheel.radius, tuning.frontTyreNose);
    }
    rig.rearWheel = &wheel(scene, frame, kRearWheelName, tuning.rearWheelPosition, tuning.rearWheel, tuning.tyreColor,
                           rig.rearWheelMesh);

    // Makes a metal-coloured part and returns its transform; `name` is passed on twice, for the
    // object and again ahead of the colour.
    auto metal = [&](const char* name, Transform* parent, Vector3 at, const char* mesh, Vector3 size, Vector3 center) {
        return &RigParts::visible(scene, name, parent, at, mesh, name, tuning.metalColor, size, center).transform();
    };
    // Drawn sizes, m: the swing arm reaches back to the rear axle; bar, tubes and sliders are thin.
    const Vector3 toRearAxle = tuning.rearWheelPosition - tuning.swingArmPosition;
    // The object's origin stays at swingArmPosition and the mesh is centred halfway to the axle.
    // If the axle lies 0.6 m behind, z is -0.6, so the arm is 0.6 m long with its centre at -0.3;
    // fabs keeps the length positive.
    rig.swingArm = metal("swing arm", &frame, tuning.swingArmPosition, "swing_arm",
                         {0.1f, 0.08f, std::fabs(toRearAxle.z)}, toRearAxle * 0.5f);
    rig.handlebar = metal("handlebar", &frame, tuning.handlebarPosition, "handlebar", {0.7f, 0.05f, 0.05f}, {});
    // Both fork parts are children of the handlebar, so they turn with it and their positions are
    // measured from it.
    rig.forkUpper = metal("fork upper", rig.handlebar, tuning.forkUpperPosition, "fork_upper", {0.14f, 0.5f, 0.06f},
                          {0.0f, 0.2f, 0.0f});
    rig.forkLower =
        metal("fork lower", rig.handlebar, tuning.forkLowerPosition, "fork_lower", {0.12f, 0.3f, 0.06f}, {});

    rig.body = &root.addComponent<Rigidbody>([&](Rigidbody& body) {
        body.setMass(tuning.mass);
        body.setDrag(tuning.drag);
        body.setAngularDrag(tuning.angularDrag);
        // The x component alone decides: at zero or below, no tensor is set and the body keeps the
        // one it has.
        if (tuning.inertiaTensor.x > 0.0f) body.setInertiaTensor(tuning.inertiaTensor);
    });
    // With balance disabled no LeanController is added, so code using rig.balance has to allow for
    // a bike without one.
    if (tuning.balance.enabled()) {
        rig.balance = &root.addComponent<LeanController>([&](LeanController& balance) {
            tuning.balance.applyTo(balance);
            balance.frontWheel = rig.frontWheel;
            balance.rearWheel = rig.rearWheel;
        });
    }
    return rig;
}

// Pass the tuning the rig was built from, since the controller's figures have to match the parts
// already placed.
void BikeRig::wire(BikeController& bike, const BikeTuning& tuning) const {
    bike.coll_frontWheel = frontWheel;
    bike.coll_rearWheel = rearWheel;
    bike.meshFrontWheel = frontWheelMesh;
    bike.meshRearWheel = rearWheelMesh;
    bike.crashAngle01 = tuning.crashAngle01;
    bike.crashAngle02 = tuning.crashAngle02;
    bike.crashAngle03 = tuning.crashAngle03;
    bike.crashAngle04 = tuning.crashAngle04;
    bike.CoM = centerOfMass;
    // The same height at which buildParts() placed the centre-of-mass object.
    bike.normalCoM = tuning.normalCoM;
    bike.CoMWhenCrahsed = tuning.CoMWhenCrahsed;
    bike.rearPendulumn = swingArm;
    bike.steeringWheel = handlebar;
    // Only the lower fork is handed over; the upper one just follows the handlebar as its child.
    bike.suspensionFront_down = forkLower;
    bike.frontBrakePower = tuning.frontBrakePower;
    bike.EngineTorque = tuning.EngineTorque;
    bike.airRes = tuning.airRes;
    bike.MaxEngineRPM = tuning.MaxEngineRPM;
    bike.EngineRedline = tuning.EngineRedline;
    bike.MinEngineRPM = tuning.MinEngineRPM;
    bike.GearRatio = tuning.GearRatio;
    // An empty curve in the tuning leaves the controller's existing curve in place.
    if (!tuning.wheelbarRestrictCurve.empty()) {
        bike.wheelbarRestrictCurve = AnimationCurve(tuning.wheelbarRestrictCurve);
    }
}

}  // namespace lanesplit
