#pragma once

#include "platform/gui/TextMesh.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// The motorbike drive's speed and gear on 3D text meshes, without a needle (the outside view's
// display).
class SpeddometerOut : public ComponentOf<SpeddometerOut> {
public:
    Ref<TextMesh> Speedo;           // speed
    Ref<MotorbikeDrive> bikeDrive;  // the drive shown
    Ref<TextMesh> Gear;             // gear

    void update() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
