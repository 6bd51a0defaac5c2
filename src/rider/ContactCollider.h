#pragma once

#include "platform/effects/ParticleSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// Puts a short particle burst (sparks, dust) where its object touches something: a copy of the
// ContactParticles template at the first contact point whenever a contact begins, and, with a
// cool-down, in every physics step of a continuing contact that slides fast enough. Contacts with
// objects on layer 9 make none. Each copy is removed after 3 seconds of scaled time.
class ContactCollider : public ComponentOf<ContactCollider> {
public:
    Ref<ParticleSystem> ContactParticles;  // the template copied at a contact point
    float VelToSpawnParticles = 0.0f;      // m/s, least relative speed of a continuing contact
    float Delay = 0.0f;                    // seconds of cool-down after a burst from a continuing contact
    float delay = 0.0f;                    // seconds of cool-down left

    // Waits 3 seconds (scaled), then destroys the copy's object.
    Routine observeParticles(ParticleSystem& particleSystem);

    // Bursts made so far.
    long long bursts() const { return bursts_; }

    void onCollisionEnter(const Collision& collision) override;
    void onCollisionStay(const Collision& collision) override;
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    void burst(const Collision& collision);

    long long bursts_ = 0;
};

}  // namespace lanesplit
