/*
 * Turns a CarTuning into a car in the scene and hands back pointers to its parts. The root is
 * created and posed first, since the wheels and lamps hang under it at local positions. Colliders
 * come next, and their solid boxes also set the size and place of the drawn body. The rigid body,
 * wheels and brake lights follow, and a tuned centre of mass is applied last.
 */
#include "rigs/CarRig.h"

#include <algorithm>

#include "platform/effects/Light.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "rigs/RigBox.h"
#include "rigs/RigParts.h"

namespace lanesplit {

namespace {

constexpr Vector3 kLensSize{0.3f, 0.12f, 0.04f};  // m, drawn size of a brake light's lens

}  // namespace

CarRig CarRig::build(Scene& scene, const CarTuning& tuning, Vector3 position, Quaternion rotation, Transform* parent) {
    CarRig rig;
    GameObject& root = scene.createObject(tuning.name, parent);
    rig.root = &root;
    if (!tuning.tag.empty()) root.setTag(tuning.tag);
    // Set after the parent is attached and in world space, so the parent's own pose does not shift
    // the car.
    root.transform().setPositionAndRotation(position, rotation);

    for (const RigBox& box : tuning.colliders) rig.colliders.push_back(&RigParts::box(scene, root, box));
    if (!tuning.bodyMesh.empty()) {
        // The body is drawn filling the solid boxes, the cabin's among them, wherever they sit in
        // the root frame.
        Vector3 lo{0.0f, 0.0f, 0.0f};
        Vector3 hi{0.0f, 0.0f, 0.0f};
        // False until the first solid box, which then sets both corners outright; otherwise the
        // zero start values would stretch the bounds to the root's origin.
        bool any = false;
        for (const RigBox& box : tuning.colliders) {
            if (box.isTrigger) continue;
            // A box with an object name is offset by that object's position as well as its own
            // centre. With a centre z of 0.5 and a size z of 4, an unnamed box spans -1.5 to 2.5.
            const Vector3 at = box.object.empty() ? box.center : box.position + box.center;
            const Vector3 a = at - box.size * 0.5f;
            const Vector3 b = at + box.size * 0.5f;
            lo = any ? Vector3{std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)} : a;
            hi = any ? Vector3{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)} : b;
            any = true;
        }
        // With triggers only, or no boxes, the body falls back to a unit size at the root's
        // origin.
        const Vector3 size = any ? hi - lo : Vector3::one();
        rig.bodyRenderer = &RigParts::model(scene, root, tuning.bodyMesh, tuning.name + " paint", tuning.bodyColor,
                                            size, any ? (lo + hi) * 0.5f : Vector3::zero());
    }

    rig.body = &root.addComponent<Rigidbody>([&](Rigidbody& body) {
        body.setMass(tuning.mass);
        body.setDrag(tuning.drag);
        body.setAngularDrag(tuning.angularDrag);
    });

    for (const CarWheel& place : tuning.wheels) {
        GameObject& object = scene.createObject(place.name, &root.transform());
        object.transform().setLocalPosition(place.position);
        WheelCollider& wheel = object.addComponent<WheelCollider>([&](WheelCollider& w) { place.wheel.applyTo(w); });
        rig.wheels.push_back(&wheel);
        (place.front ? rig.frontWheels : rig.rearWheels).push_back(&wheel);
        if (!tuning.wheelMesh.empty()) {
            // Drawn as a tyre 0.7 of its radius wide.
            const float diameter = 2.0f * place.wheel.radius;
            Transform& mesh = RigParts::visible(scene, place.name + " mesh", &object.transform(), Vector3::zero(),
                                                tuning.wheelMesh, place.name + " tyre", tuning.wheelColor,
                                                {place.wheel.radius * 0.7f, diameter, diameter})
                                  .transform();
            rig.wheelMeshes.push_back(&mesh);
            (place.front ? rig.frontWheelMeshes : rig.rearWheelMeshes).push_back(&mesh);
        }
    }

    for (const CarLamp& lamp : tuning.brakeLights) {
        GameObject& object = scene.createObject(lamp.name, &root.transform());
        object.transform().setLocalPosition(lamp.position);
        rig.brakeLights.push_back(&object.addComponent<Light>([&](Light& light) {
            light.type = LightType::Point;
            light.color = lamp.color;
            light.intensity = lamp.intensity;
            light.range = lamp.range;
        }));
        // A lamp without a lens still adds a null, so one index fits both brakeLights and
        // brakeLightLenses.
        rig.brakeLightLenses.push_back(
            lamp.lensMesh.empty()
                ? nullptr
                : &RigParts::model(scene, object, lamp.lensMesh, lamp.name + " lens", lamp.color, kLensSize));
    }

    // The centre moves once every collider is in place; the tensor they gave stays.
    if (tuning.centerOfMass) {
        // Must be read before the centre moves, so that the value written back is the one from the
        // old centre.
        const Vector3 inertia = rig.body->inertiaTensor();
        rig.body->setCenterOfMass(*tuning.centerOfMass);
        rig.body->setInertiaTensor(inertia);
    }
    return rig;
}

}  // namespace lanesplit
