#include "rider/ContactCollider.h"

#include "platform/physics/Collision.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace lanesplit {

namespace {
constexpr int kQuietLayer = 9;          // contacts with this layer make no burst
constexpr float kBurstLifetime = 3.0f;  // seconds (scaled) a burst copy lives

bool quiet(const Collision& collision) {
    const GameObject* other = collision.gameObject();
    return other && other->layer() == kQuietLayer;
}
}  // namespace

Routine ContactCollider::observeParticles(ParticleSystem& particleSystem) {
    Ref<ParticleSystem> copy(&particleSystem);
    co_await WaitSeconds{kBurstLifetime};
    if (copy) scene().destroy(copy->gameObject());
}

void ContactCollider::burst(const Collision& collision) {
    if (collision.contacts.empty() || !ContactParticles) return;
    GameObject& copy =
        scene().instantiate(ContactParticles->gameObject(), collision.contacts.front().point, Quaternion::identity());
    // The removal sequence stops with this component's object; the engine's own timed destroy at
    // the same moment keeps a copy from outliving it.
    scene().destroy(copy, kBurstLifetime);
    if (ParticleSystem* particles = copy.getComponent<ParticleSystem>()) startRoutine(observeParticles(*particles));
    ++bursts_;
}

void ContactCollider::onCollisionEnter(const Collision& collision) {
    if (quiet(collision)) return;
    burst(collision);
}

void ContactCollider::onCollisionStay(const Collision& collision) {
    if (quiet(collision)) return;
    if (collision.relativeVelocity.magnitude() >= VelToSpawnParticles && delay <= 0.0f) {
        burst(collision);
        delay = Delay;
    }
}

void ContactCollider::update() {
    if (delay > 0.0f) delay -= time().deltaTime();
}

void ContactCollider::visitFields(FieldVisitor& v) {
    v.field("ContactParticles", ContactParticles);
    v.field("VelToSpawnParticles", VelToSpawnParticles);
    v.field("Delay", Delay);
    v.field("delay", delay);
}

}  // namespace lanesplit
