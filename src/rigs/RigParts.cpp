/*
 * Builds the solid and the drawn pieces of a rig straight into a scene, keeping no state of its
 * own. Drawing is layered: strut works out a size and a pose and calls visible, which creates the
 * object and calls model, which makes the mesh and material in the engine's asset store.
 * drawColliders calls model on objects that already exist, so it has to run after their colliders
 * are added, and after the models that should be seen in place of the plain shapes.
 */
#include "rigs/RigParts.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetStore.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "rigs/RigBox.h"

namespace lanesplit {

SphereCollider& RigParts::tyreNose(Scene& scene, GameObject& root, Vector3 wheelPosition, float tyreRadius,
                                   float noseRadius) {
    GameObject& tyre = scene.createObject("front tyre", &root.transform());
    // Moving the ball forward by the difference of the radii makes the two fronts meet: a 0.32 m
    // tyre and a 0.1 m ball give 0.22 m, and 0.22 + 0.1 = 0.32. A ball larger than the tyre stays
    // centred on the axle.
    tyre.transform().setLocalPosition(wheelPosition + Vector3{0.0f, 0.0f, std::max(tyreRadius - noseRadius, 0.0f)});
    return tyre.addComponent<SphereCollider>([&](SphereCollider& ball) {
        ball.setRadius(noseRadius);
        // The tyre rolls on what it presses against.
        ball.setFriction(0.0f);
        // The minimum of 0 and the other surface's coefficient is 0, so the contact stays
        // frictionless whatever the ball touches.
        ball.setFrictionCombine(FrictionCombine::Minimum);
    });
}

BoxCollider& RigParts::box(Scene& scene, GameObject& root, const RigBox& box) {
    GameObject* carrier = &root;
    // Without an object name the collider goes on the root itself, and the box's position and tag
    // are not read.
    if (!box.object.empty()) {
        carrier = &scene.createObject(box.object, &root.transform());
        carrier->transform().setLocalPosition(box.position);
        if (!box.tag.empty()) carrier->setTag(box.tag);
    }
    return carrier->addComponent<BoxCollider>([&](BoxCollider& collider) {
        collider.setCenter(box.center);
        collider.setSize(box.size);
        collider.setFriction(box.friction);
        collider.setIsTrigger(box.isTrigger);
    });
}

MeshRenderer& RigParts::model(Scene& scene, GameObject& object, const std::string& meshName,
                              const std::string& materialName, Color color, Vector3 meshSize, Vector3 meshCenter) {
    AssetStore& assets = scene.engine().service<AssetStore>();
    Mesh& mesh = assets.create<Mesh>(meshName, 1);
    // Size and centre are written into the mesh, not into the object's transform, so child objects
    // and colliders are not scaled with it.
    mesh.size = meshSize;
    mesh.center = meshCenter;
    Material& material = assets.create<Material>(materialName, color);
    object.addComponent<MeshFilter>([&](MeshFilter& filter) { filter.sharedMesh = &mesh; });
    MeshRenderer& renderer = object.addComponent<MeshRenderer>();
    renderer.setSharedMaterial(&material);
    return renderer;
}

GameObject& RigParts::visible(Scene& scene, const std::string& name, Transform* parent, Vector3 localPosition,
                              const std::string& meshName, const std::string& materialName, Color color,
                              Vector3 meshSize, Vector3 meshCenter) {
    GameObject& part = scene.createObject(name, parent);
    part.transform().setLocalPosition(localPosition);
    model(scene, part, meshName, materialName, color, meshSize, meshCenter);
    return part;
}

GameObject& RigParts::strut(Scene& scene, const std::string& name, Transform* parent, Vector3 from, Vector3 to,
                            Vector3 axis, Vector3 across, const std::string& meshName, const std::string& materialName,
                            Color color) {
    // The part sits at the midpoint with its mesh centred there, so half the length reaches each
    // end. The two points must differ, since a zero span has no direction to turn to.
    const Vector3 span = to - from;
    const float length = span.magnitude();
    GameObject& part = visible(scene, name, parent, (from + to) * 0.5f, meshName, materialName, color,
                               across + Vector3::scale(axis, {length, length, length}));
    part.transform().setLocalRotation(Quaternion::fromToRotation(axis, span));
    return part;
}

void RigParts::drawColliders(Scene& scene, GameObject& root, const std::string& materialName, Color color,
                             Color roundColor) {
    for (Collider* collider : root.getComponentsInChildren<Collider>(true)) {
        GameObject& object = collider->gameObject();
        // The renderer test also sees models added earlier in this loop, so an object gets one
        // model at most and a second call adds nothing to it.
        if (collider->isTrigger() || object.getComponent<MeshRenderer>()) continue;
        if (const auto* box = dynamic_cast<const BoxCollider*>(collider)) {
            model(scene, object, "box", materialName, color, box->size(), box->center());
        } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(collider)) {
            // A skeleton's round bone is its head: drawn as a helmet with its visor.
            const float d = 2.0f * sphere->radius();
            model(scene, object, "helmet", materialName + " round", roundColor, {d, d, d}, sphere->center());
        } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(collider)) {
            const float d = 2.0f * capsule->radius();
            // The height counts the round ends, so it can't be less than the diameter: radius 0.1
            // with height 0.15 is drawn 0.2 long, as a ball.
            const float length = std::max(capsule->height(), d);
            switch (capsule->direction()) {
                case 0:
                    model(scene, object, "capsule_x", materialName, color, {length, d, d}, capsule->center());
                    break;
                case 2:
                    model(scene, object, "capsule_z", materialName, color, {d, d, length}, capsule->center());
                    break;
                default:
                    model(scene, object, "capsule", materialName, color, {d, length, d}, capsule->center());
                    break;
            }
        }
    }
}

}  // namespace lanesplit
