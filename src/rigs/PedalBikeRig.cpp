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

WheelCollider& wheel(Scene& scene, GameObject& root, const std::string& name, Vector3 position,
                     const WheelTuning& tuning, const PedalBikeTuning& bike) {
    GameObject& object = scene.createObject(name, &root.transform());
    object.transform().setLocalPosition(position);
    WheelCollider& collider = object.addComponent<WheelCollider>([&](WheelCollider& w) { tuning.applyTo(w); });
    RigParts::visible(scene, name + " mesh", &object.transform(), Vector3::zero(), "bicycle_wheel",
                      root.name() + " " + name + " tyre", bike.tyreColor);
    return collider;
}

}  // namespace

PedalBikeRig PedalBikeRig::build(Scene& scene, const PedalBikeTuning& tuning, Vector3 position, Quaternion rotation) {
    PedalBikeRig rig;
    GameObject& root = scene.createObject(tuning.name);
    rig.root = &root;
    if (!tuning.tag.empty()) root.setTag(tuning.tag);
    root.transform().setPositionAndRotation(position, rotation);
    for (const RigBox& box : tuning.colliders) RigParts::box(scene, root, box);
    RigParts::visible(scene, "frame", &root.transform(), Vector3::zero(), "bicycle_frame", tuning.name + " frame",
                      tuning.frameColor);
    rig.rearWheel = &wheel(scene, root, "rear wheel", tuning.rearWheelPosition, tuning.rearWheel, tuning);
    rig.frontWheel = &wheel(scene, root, "front wheel", tuning.frontWheelPosition, tuning.frontWheel, tuning);

    rig.crank = &RigParts::visible(scene, "crank", &root.transform(), Vector3::zero(), "crank", tuning.name + " crank",
                                   tuning.frameColor);
    for (const float side : {-1.0f, 1.0f}) {
        rig.pedalObjects.push_back(&RigParts::visible(
            scene, side < 0.0f ? "pedal left" : "pedal right", &rig.crank->transform(),
            {side * 0.1f, -side * tuning.crankLength, 0.0f}, "pedal", tuning.name + " pedal", tuning.tyreColor));
    }

    rig.body = &root.addComponent<Rigidbody>([&](Rigidbody& body) {
        body.setMass(tuning.mass);
        body.setAngularDrag(tuning.angularDrag);
        body.setCenterOfMass(tuning.centerOfMass);
        body.setInertiaTensor(tuning.inertiaTensor);
    });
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
        pedals.pedalRotationAxis = SpinAxis::X;
        pedals.pedalRotationOBJ = rig.crank;
        // The crank follows the first and last ratios of the gearbox, evenly between them.
        pedals.gearRatioInFirstGear = tuning.gearRatios.empty() ? 1.0f : tuning.gearRatios.front();
        pedals.gearRatioInLastGear = tuning.gearRatios.empty() ? 1.0f : tuning.gearRatios.back();
        for (GameObject* pedal : rig.pedalObjects) pedals.pedals.emplace_back(pedal);
    });
    return rig;
}

}  // namespace lanesplit
