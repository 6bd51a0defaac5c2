/*
 * Each update has gatherTagged work on this object's transform and its list of holders.
 */
#include "traffic/ESSkidManager.h"

#include "traffic/SceneTidying.h"

namespace lanesplit {

void ESSkidManager::ManageSkid() { gatherTagged(transform(), kTag, skidinscene); }

void ESSkidManager::update() { ManageSkid(); }

void ESSkidManager::visitFields(FieldVisitor& v) { v.field("skidinscene", skidinscene); }

}  // namespace lanesplit
