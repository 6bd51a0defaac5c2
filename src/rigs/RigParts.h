#pragma once

#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

class BoxCollider;
class GameObject;
class MeshRenderer;
class Scene;
class Transform;
struct RigBox;
class SphereCollider;

// Building steps the rigs share.
class RigParts {
public:
    // Adds the box to the root, or to a new child object of the root that carries it.
    static BoxCollider& box(Scene& scene, GameObject& root, const RigBox& box);
    // The front tyre's nose as a solid: a frictionless ball of `noseRadius` (m) inside a tyre of
    // `tyreRadius` (m) centred at `wheelPosition` (root frame), touching the tyre's front at axle
    // height, on a new child object "front tyre" of the root.
    static SphereCollider& tyreNose(Scene& scene, GameObject& root, Vector3 wheelPosition, float tyreRadius,
                                    float noseRadius);
    // A mesh filter and renderer on the object, with a new scene material of the colour; the mesh
    // fills a box of meshSize (m) around meshCenter (m, object frame).
    static MeshRenderer& model(Scene& scene, GameObject& object, const std::string& meshName,
                               const std::string& materialName, Color color, Vector3 meshSize = Vector3::one(),
                               Vector3 meshCenter = Vector3::zero());
    // A new child object at the local position carrying a model.
    static GameObject& visible(Scene& scene, const std::string& name, Transform* parent, Vector3 localPosition,
                               const std::string& meshName, const std::string& materialName, Color color,
                               Vector3 meshSize = Vector3::one(), Vector3 meshCenter = Vector3::zero());
    // A part of a vehicle's running gear (a fork, a swing arm) drawn between two points of the
    // parent's frame: the mesh's `axis` (up or forward) turned to run from `from` to `to`, that
    // long, `across` (m) wide and deep on the other axes.
    static GameObject& strut(Scene& scene, const std::string& name, Transform* parent, Vector3 from, Vector3 to,
                             Vector3 axis, Vector3 across, const std::string& meshName, const std::string& materialName,
                             Color color);
    // Draws every solid collider in the object's hierarchy that has no model yet as a model filling
    // it, so the parts follow their objects (a ragdoll's bones, say): boxes as boxes, spheres as
    // helmets in `roundColor`, capsules as capsules along their own axis.
    static void drawColliders(Scene& scene, GameObject& root, const std::string& materialName, Color color,
                              Color roundColor);
};

}  // namespace lanesplit
