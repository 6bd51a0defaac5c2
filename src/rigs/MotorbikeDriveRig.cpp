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

// Drawn sizes of the running gear, m: the fork legs' spread and depth, the swing arm's spread and
// depth, and the handlebar (width, tube, tube) a little above and behind the steering head.
constexpr float kForkWidth = 0.24f;
constexpr float kForkDepth = 0.06f;
constexpr float kSwingArmWidth = 0.26f;
constexpr float kSwingArmDepth = 0.07f;
constexpr Vector3 kHandlebarSize{0.7f, 0.04f, 0.04f};
constexpr Vector3 kHandlebarAbove{0.0f, 0.1f, -0.06f};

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
    bool any = false;
    for (const RigBox& box : tuning.colliders) {
        if (box.isTrigger) continue;
        const Vector3 at = box.object.empty() ? box.center : box.position + box.center;
        const Vector3 a = at - box.size * 0.5f;
        const Vector3 b = at + box.size * 0.5f;
        lo = any ? Vector3{std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)} : a;
        hi = any ? Vector3{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)} : b;
        any = true;
    }
    rig.mainBody = &RigParts::visible(scene, "MainBody", &frame, tuning.mainBodyPosition, "bike_body", "bodywork",
                                      tuning.bodyworkColor, any ? hi - lo : Vector3::one(),
                                      any ? (lo + hi) * 0.5f - tuning.mainBodyPosition : Vector3::zero())
                        .transform();
    // The running gear drawn between the bodywork and the wheels, from the rig's own sizes: the fork
    // from the steering head (under the front of the bodywork, half a wheel radius behind the
    // front axle) down to the axle, the handlebar above the head, and the swing arm from its pivot
    // (two fifths of the wheelbase ahead of the rear axle, low in the bodywork) back to the rear axle.
    const float bodyHeight = hi.y - lo.y;
    const Vector3 head{0.0f, lo.y + 0.75f * bodyHeight, tuning.frontWheelPosition.z - 0.5f * tuning.frontWheel.radius};
    const Vector3 pivot{0.0f, lo.y + 0.15f * bodyHeight,
                        tuning.rearWheelPosition.z + 0.4f * (tuning.frontWheelPosition.z - tuning.rearWheelPosition.z)};
    RigParts::strut(scene, "fork", &frame, tuning.frontWheelPosition, head, Vector3::up(),
                    {kForkWidth, 0.0f, kForkDepth}, "fork", "running gear", tuning.metalColor);
    RigParts::strut(scene, "swing arm", &frame, tuning.rearWheelPosition, pivot, Vector3::forward(),
                    {kSwingArmWidth, kSwingArmDepth, 0.0f}, "swing_arm", "running gear", tuning.metalColor);
    RigParts::visible(scene, "handlebar", &frame, head + kHandlebarAbove, "handlebar", "running gear",
                      tuning.metalColor, kHandlebarSize);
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
