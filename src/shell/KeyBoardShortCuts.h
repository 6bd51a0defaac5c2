#pragma once

#include <string>

#include "platform/outside/PedalBikeCrash.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

// The pedal-bike scenes' keys: R restarts the scene, F stands a crashed bike back on its wheels
// where it lies. The cursor is free from the start until a bike is known, then locked.
class KeyBoardShortCuts : public ComponentOf<KeyBoardShortCuts> {
public:
    // How far F lifts the bike before standing it up, m.
    static constexpr float kRecoverLift = 1.0f;

    std::string sceneName;            // the scene active before the first frame
    Ref<Transform> currentBike;       // the bike being ridden (scene or vehicle selection)
    Ref<Rigidbody> bikeRB;            // its rigid body
    Ref<PedalBikeCrash> crashScript;  // its crash controller

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    void recover(Transform& bike, PedalBikeCrash& crash);

    // The bike bikeRB and crashScript were looked up for: a new currentBike is looked up again, so
    // F never recovers the bike ridden before.
    Ref<Transform> lookedUpFor_;
};

}  // namespace lanesplit
