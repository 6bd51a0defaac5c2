#pragma once

#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// Names the mesh that the object's renderer draws.
class MeshFilter : public ComponentOf<MeshFilter> {
public:
    Ref<Mesh> sharedMesh;

    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
