#include "rigs/RigParts.h"

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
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

BoxCollider& RigParts::box(Scene& scene, GameObject& root, const RigBox& box) {
    GameObject* carrier = &root;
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

}  // namespace lanesplit
