#pragma once

#include "platform/gui/TextMesh.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

// The motorbike drive's dashboard: speed and gear on 3D text meshes, and a rev-counter needle that
// turns about its local z axis, one degree per 20 rpm in the negative sense, up to 211 degrees.
class Speddometer : public ComponentOf<Speddometer> {
public:
    static constexpr float kRpmPerDegree = 20.0f;     // rpm per degree of needle
    static constexpr float kMaxNeedleAngle = 211.0f;  // degrees

    Ref<TextMesh> Speedo;           // speed
    Ref<MotorbikeDrive> bikeDrive;  // the drive shown
    Ref<Transform> NeedleRPM;       // the needle
    float thisAngle = 0.0f;         // needle angle, degrees
    Ref<TextMesh> Gear;             // gear

    void update() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
