#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// The world's floor: a body that falls below `floor` is out of the world. The player's vehicle is
// put back at the restart pose at rest and crashed, as after a crash, so that its restart stands
// it up (a bike's crash flag set, which the ride counts as a crash); a traffic car goes back to
// its pool (switched off, as a car left far behind); anything else is destroyed. Every physics
// step it looks at the scene's bodies once `checkInterval` has passed since it last did.
class WorldEdge : public ComponentOf<WorldEdge> {
public:
    float floor = 0.0f;          // m, world height; a scene sets it well below its lowest ground
    Ref<GameObject> player;      // the player's vehicle (its root object)
    Vector3 restartPosition;     // m, where the player's vehicle is put back
    float restartYaw = 0.0f;     // degrees about the vertical, facing there
    float checkInterval = 0.0f;  // s of game time between two looks

    // Read-outs: falls out of the world of the player's vehicle, of traffic cars, of other bodies.
    int playerFalls() const { return playerFalls_; }
    int trafficFalls() const { return trafficFalls_; }
    int otherFalls() const { return otherFalls_; }

    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    void restartPlayer(GameObject& vehicle);

    float sinceCheck_ = 0.0f;
    int playerFalls_ = 0;
    int trafficFalls_ = 0;
    int otherFalls_ = 0;
};

}  // namespace lanesplit
