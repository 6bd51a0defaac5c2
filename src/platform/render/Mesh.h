#pragma once

#include <string>

#include "platform/math/Vector3.h"
#include "platform/scene/Object.h"

namespace lanesplit {

// A mesh asset: its name, the number of sub-meshes (one material slot each) and the box its shape
// fills. A renderer draws the built-in shape the name gives ("box", "sphere", "wheel", ... or a
// name's last "_" word, as in "saloon_wheel"; a box for any other name) fitted to that box.
class Mesh : public Object {
public:
    Mesh() = default;
    Mesh(std::string meshName, int subMeshes)
        : name(std::move(meshName)), subMeshCount(subMeshes < 1 ? 1 : subMeshes) {}

    std::string name;
    int subMeshCount = 1;
    Vector3 center;                  // m, middle of the shape in the object's frame
    Vector3 size{1.0f, 1.0f, 1.0f};  // m, the shape's extent along the object's x, y, z
};

}  // namespace lanesplit
