/*
 * Passes a surface preset's fields to a visitor, each under its own member name.
 */
#include "traffic/AddSurface.h"

#include "platform/audio/AudioClip.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/scene/GameObject.h"

namespace lanesplit {

void AddSurface::visitFields(FieldVisitor& v) {
    v.field("SurfaceName", SurfaceName);
    v.field("usewheelfrictincurve", usewheelfrictincurve);
    v.field("ActiveTerrain", ActiveTerrain);
    v.field("TerrainName", TerrainName);
    v.field("IsTerrain", IsTerrain);
    v.field("ParticleTemplate", ParticleTemplate);
    v.field("Particles", Particles);
    v.field("EmitParticle", EmitParticle);
    v.field("TerrainTextureIndex", TerrainTextureIndex);
    v.field("TagName", TagName);
    v.field("clip", clip);
    // Both friction curves go to the visitor as whole objects, under one name each, whether or not
    // usewheelfrictincurve is set.
    v.field("forwardslip", forwardslip);
    v.field("sideslip", sideslip);
}

}  // namespace lanesplit
