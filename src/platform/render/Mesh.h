#pragma once

#include <string>

#include "platform/scene/Object.h"

namespace lanesplit {

// A mesh asset: its name and the number of sub-meshes (one material slot each).
class Mesh : public Object {
public:
    Mesh() = default;
    Mesh(std::string meshName, int subMeshes)
        : name(std::move(meshName)), subMeshCount(subMeshes < 1 ? 1 : subMeshes) {}

    std::string name;
    int subMeshCount = 1;
};

}  // namespace lanesplit
