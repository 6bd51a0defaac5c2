#include "rigs/MotorbikeDriveRig.h"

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

WheelCollider& wheel(Scene& scene, Transform& root, const std::string& name, Vector3 position,
                     const WheelTuning& tuning, Color tyre) {
    GameObject& object = scene.createObject(name, &root);
    object.transform().setLocalPosition(position);
    WheelCollider& collider = object.addComponent<WheelCollider>([&](WheelCollider& w) { tuning.applyTo(w); });
    RigParts::visible(scene, name + " mesh", &object.transform(), Vector3::zero(), "wheel", name + " tyre", tyre);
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
    rig.mainBody = &RigParts::visible(scene, "MainBody", &frame, tuning.mainBodyPosition, "bike_body", "bodywork",
                                      tuning.bodyworkColor)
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
        drive.bikeSetting = tuning.drive;
        drive.bikeSetting.MainBody = rig.mainBody;
        drive.bikeSetting.frontWheel = rig.frontWheel;
        drive.bikeSetting.rearWheel = rig.rearWheel;
    });
    return rig;
}

}  // namespace lanesplit
