#pragma once

#include <string>

#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Ref.h"
#include "traffic/ForwardSlip.h"
#include "traffic/SideSlip.h"

namespace lanesplit {

class AudioClip;
class GameObject;
class ParticleSystem;

// One surface preset: how the surface is recognised under a wheel (its object, name or tag), the
// friction curves the wheels take on it, and its particles and sound.
struct AddSurface {
    std::string SurfaceName = "NewSurfacePreset";
    bool usewheelfrictincurve = false;  // the wheels take this preset's curves on the surface
    Ref<GameObject> ActiveTerrain;
    std::string TerrainName;
    bool IsTerrain = true;
    Ref<ParticleSystem> ParticleTemplate;  // template of the surface's particles
    Ref<ParticleSystem> Particles;
    bool EmitParticle = false;
    int TerrainTextureIndex = 0;
    std::string TagName;
    Ref<AudioClip> clip;
    ForwardSlip forwardslip;
    SideSlip sideslip;

    void visitFields(FieldVisitor& v);
};

}  // namespace lanesplit
