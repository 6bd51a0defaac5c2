#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class LeanController;

// The outside pedal bike's crash controller. The bike has crashed when it tips further from upright
// than crashAngle, or when one of its body colliders hits something with a closing speed of
// crashSpeed or more; isCrashed then stays set, and the balance lets go, until someone clears the
// flag (a recovery puts the bike back on its wheels and clears it).
class PedalBikeCrash : public ComponentOf<PedalBikeCrash> {
public:
    Ref<LeanController> balance;  // what keeps the bike up while riding; off while crashed
    float crashAngle = 0.0f;      // degrees from upright (any direction) that count as fallen
    float crashSpeed = 0.0f;      // m/s of closing speed at a contact that counts as a hard hit

    bool isCrashed = false;
    // Times the bike crashed, and times a crash was cleared.
    int crashes = 0;
    int recoveries = 0;

    // Tilt from upright, degrees.
    float tilt() const;

    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;
    void visitFields(FieldVisitor& v) override;

private:
    void crashNow();
    void followFlag();

    bool wasCrashed_ = false;
};

}  // namespace lanesplit
