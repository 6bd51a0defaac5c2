#pragma once

#include "platform/outside/RiderCameraRig.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Engine;

// The outside race director of a riding scene: a singleton that knows the player's vehicle and the
// race's bike camera rig.
class RaceDirector : public ComponentOf<RaceDirector> {
public:
    // The player's vehicle object.
    Ref<GameObject> player;
    // The camera rig of the player's bike.
    Ref<RiderCameraRig> bikeCameraRig;

    // The scene's race director, or none.
    static RaceDirector* instance(Engine& engine);

    void awake() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
