#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Rigidbody;

// Lets a fallen ragdoll come to rest. A chain of jointed bodies lying on the ground never quite
// stops under the solver: joint and contact corrections keep it creeping. Every physics step, when
// every simulated body of `bodies` moves slower than restSpeed and turns slower than restSpin, all
// of them lose restDamping of their velocities, so a body that has all but stopped settles within
// a second or so. While any part still falls, slides or tumbles nothing is touched; a body that
// has gained more than half a step's worth of gravity downwards since the last step is falling
// (off an edge, say), and it is left to fall freely. Once settling has brought every body below
// sleepSpeed for a few steps in a row, they are all put to sleep: joint and contact corrections can no longer keep them
// creeping, and they cost the solver nothing until something wakes them. Kinematic bodies (a
// seated rider) are left alone.
class RagdollRest : public ComponentOf<RagdollRest> {
public:
    std::vector<Ref<Rigidbody>> bodies;
    float restSpeed = 0.0f;    // m/s of each body's centre below which the ragdoll counts as settling
    float restSpin = 0.0f;     // rad/s of each body's turn below which it counts as settling
    float restDamping = 0.0f;  // share of velocity taken away per physics step while settling, 0..1
    float sleepSpeed = 0.0f;   // m/s of every body's centre below which a settling ragdoll sleeps

    void fixedUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    bool settling() const;

    std::vector<Vector3> lastVelocity_;  // per body, as this handler last left it
    int slowSteps_ = 0;                  // steps in a row settling below sleepSpeed
};

}  // namespace lanesplit
