#include "platform/outside/RaceDirector.h"

#include "platform/engine/Engine.h"

namespace lanesplit {

RaceDirector* RaceDirector::instance(Engine& engine) { return engine.singleton<RaceDirector>(); }

void RaceDirector::awake() { engine().registerSingleton(*this); }

void RaceDirector::visitFields(FieldVisitor& v) {
    v.field("player", player);
    v.field("bikeCameraRig", bikeCameraRig);
}

}  // namespace lanesplit
