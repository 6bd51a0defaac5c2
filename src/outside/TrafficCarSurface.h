#pragma once

#include <vector>

#include "platform/physics/WheelFrictionCurve.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "traffic/GrougSurfaces.h"

namespace lanesplit {

class ESSurfacePreset;
class GameObject;
class WheelCollider;

// The outside surface component of a car: every physics step it finds the surface preset under
// each wheel and gives the wheel that preset's friction curves (its own curves again off every
// preset). A preset marked IsTerrain is recognised by its ground object (ActiveTerrain) or that
// object's name (TerrainName), any other by the ground object's tag (TagName); the first match in
// the list wins. A preset with EmitParticle emits its particles at a wheel on it that slips more
// than particleSlip. The presets' particle templates are copied once, before the first frame, into
// Particles where the scene left that empty.
class TrafficCarSurface : public ComponentOf<TrafficCarSurface> {
public:
    static constexpr int kNoSurface = -1;

    Ref<ESSurfacePreset> preset;
    std::vector<Ref<WheelCollider>> wheels;
    float particleSlip = 0.0f;                 // combined slip beyond which a wheel throws particles, dimensionless
    std::vector<GrougSurfaces> wheelSurfaces;  // the preset under each wheel, kNoSurface for none

    // The preset matching a ground object, or kNoSurface.
    int surfaceOf(const GameObject& ground) const;
    // Flags by preset index: a wheel has been on that surface.
    const std::vector<char>& surfacesDriven() const { return driven_; }

    void start() override;
    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    void apply(WheelCollider& wheel, std::size_t index, int surface);

    std::vector<WheelFrictionCurve> ownForward_;
    std::vector<WheelFrictionCurve> ownSideways_;
    std::vector<char> driven_;
    std::vector<char> emitting_;  // by preset index, this step
};

}  // namespace lanesplit
