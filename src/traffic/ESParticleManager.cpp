/*
 * Each update passes this object's transform, the tag and the member list on to gatherTagged.
 */
#include "traffic/ESParticleManager.h"

#include "traffic/SceneTidying.h"

namespace lanesplit {

void ESParticleManager::ManagerParticles() { gatherTagged(transform(), kTag, Particles); }

void ESParticleManager::update() { ManagerParticles(); }

void ESParticleManager::visitFields(FieldVisitor& v) { v.field("Particles", Particles); }

}  // namespace lanesplit
