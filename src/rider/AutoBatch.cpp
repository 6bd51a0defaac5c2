/*
 * Runs one combine over this object on awake and keeps no state.
 */
#include "rider/AutoBatch.h"

#include "platform/engine/Engine.h"
#include "platform/render/StaticBatching.h"

namespace lanesplit {

void AutoBatch::awake() { engine().service<StaticBatching>().combine(gameObject()); }

}  // namespace lanesplit
