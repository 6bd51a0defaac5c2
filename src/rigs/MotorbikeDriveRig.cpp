/*
 * Turns motorbike tuning data into a wired object in the scene. The root is placed first, then the
 * colliders, bodywork and wheels are created in its frame. The rigid body, the optional balance
 * and the drive follow as components of the root, since the last two are given pointers to the
 * wheels. The bodywork has no size of its own in the tuning: it is derived from the solid collider
 * boxes.
 */
#include "rigs/MotorbikeDriveRig.h"

#include <algorithm>
#include <string>

#include "platform/outside/MotorbikeDrive.h"
#include "platform/physics/LeanController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "rigs/BikeRig.h"
#include "rigs/RigParts.h"

namespace lanesplit {

namespace {

// The model is created right after the wheel object and sits at its centre, which makes it the
// first child; anything parented to the wheel earlier would take that place.
WheelCollider& wheel(Scene& scene, Transform& root, const std::string& name, Vector3 position,
                     const WheelTuning& tuning, Color tyre) {
    GameObject& object = scene.createObject(name, &root);
    object.transform().setLocalPosition(position);
    WheelCollider& collider = object.addComponent<WheelCollider>([&](WheelCollider& w) { tuning.applyTo(w); });
    // Drawn as a tyre 0.5 of its radius wide.
    const float diameter = 2.0f * tuning.radius;
    // x is the tyre's width, y and z its diameter: a radius of 0.3 m gives 0.15 by 0.6 by 0.6 m.
    RigParts::visible(scene, name + " mesh", &object.transform(), Vector3::zero(), "wheel", name + " tyre", tyre,
                      {tuning.radius * 0.5f, diameter, diameter});
    return collider;
}

}  // namespace

MotorbikeDriveRig MotorbikeDriveRig::build(Scene& scene, const MotorbikeDriveTuning& tuning, Vector3 position) {
    MotorbikeDriveRig rig;
    GameObject& root = scene.createObject(tuning.name);
    rig.root = &root;
    if (!tuning.tag.empty()) root.setTag(tuning.tag);
    root.transform().setPosition(position);
    Transform& frame = root.transform();

    for (const RigBox& box : tuning.colliders) RigParts::box(scene, root, box);
    // The bodywork is drawn filling the solid boxes, wherever they sit in the root frame.
    Vector3 lo = Vector3::zero();
    Vector3 hi = Vector3::zero();
    // False until a solid box is met. That first box replaces the zero bounds instead of being
    // merged with them; otherwise the root's origin would always count as part of the bodywork.
    bool any = false;
    for (const RigBox& box : tuning.colliders) {
        if (box.isTrigger) continue;
        // A box without an object of its own is centred in the root frame directly. Otherwise its
        // centre is relative to its object, so a position of 0.9 m and a centre of 0.1 m in height
        // give 1.0 m.
        const Vector3 at = box.object.empty() ? box.center : box.position + box.center;
        const Vector3 a = at - box.size * 0.5f;
        const Vector3 b = at + box.size * 0.5f;
        lo = any ? Vector3{std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)} : a;
        hi = any ? Vector3{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)} : b;
        any = true;
    }
    // The model's offset is relative to the main body, hence the subtraction: bounds from 0.4 to
    // 1.0 m have their centre at 0.7 m, and with the main body at 0.5 m the offset is 0.2 m.
    // Without a solid box the model gets unit size and no offset.
    rig.mainBody = &RigParts::visible(scene, "MainBody", &frame, tuning.mainBodyPosition, "bike_body", "bodywork",
                                      tuning.bodyworkColor, any ? hi - lo : Vector3::one(),
                                      any ? (lo + hi) * 0.5f - tuning.mainBodyPosition : Vector3::zero())
                        .transform();
    rig.eventPoint = &scene.createObject("eventPoint", &frame).transform();
    rig.eventPoint->setLocalPosition(tuning.eventPoint);
    rig.frontWheel =
        &wheel(scene, frame, BikeRig::kFrontWheelName, tuning.frontWheelPosition, tuning.frontWheel, tuning.tyreColor);
    rig.rearWheel =
        &wheel(scene, frame, BikeRig::kRearWheelName, tuning.rearWheelPosition, tuning.rearWheel, tuning.tyreColor);

    rig.body = &root.addComponent<Rigidbody>([&](Rigidbody& body) {
        body.setMass(tuning.mass);
        body.setDrag(tuning.drag);
        body.setAngularDrag(tuning.angularDrag);
        body.setCenterOfMass(tuning.centerOfMass);
        // Only x decides whether the tensor is applied, so a tuning that sets x must set y and z
        // as well; with x at 0 no tensor is written.
        if (tuning.inertiaTensor.x > 0.0f) body.setInertiaTensor(tuning.inertiaTensor);
    });
    if (tuning.balance.enabled()) {
        rig.balance = &root.addComponent<LeanController>([&](LeanController& balance) {
            tuning.balance.applyTo(balance);
            balance.frontWheel = rig.frontWheel;
            balance.rearWheel = rig.rearWheel;
        });
    }
    rig.drive = &root.addComponent<MotorbikeDrive>([&](MotorbikeDrive& drive) {
        // This copies the whole settings block, including its empty references, so the three
        // pointers have to be set after it or they would be overwritten.
        drive.bikeSetting = tuning.drive;
        drive.bikeSetting.MainBody = rig.mainBody;
        drive.bikeSetting.frontWheel = rig.frontWheel;
        drive.bikeSetting.rearWheel = rig.rearWheel;
    });
    return rig;
}

}  // namespace lanesplit
