/*
 * Presents the component's three fields to a visitor and holds no other logic.
 */
#include "traffic/ESRegulateSpawnedAI.h"

#include "traffic/ESSpawnManager.h"

namespace lanesplit {

void ESRegulateSpawnedAI::visitFields(FieldVisitor& v) {
    v.field("player", player);
    v.field("spawnmanager", spawnmanager);
    v.field("AI_Stored_pos", AI_Stored_pos);
}

}  // namespace lanesplit
