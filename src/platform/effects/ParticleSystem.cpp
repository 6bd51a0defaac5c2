#include "platform/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/effects/ParticleSimulator.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {
constexpr float kGravity = 9.81f;  // m/s^2
// A frame never emits more than this many particles, however long it was.
constexpr int kMaxEmitPerStep = 10000;
}  // namespace

void ParticleSystem::play() {
    if (!playing_) emitCarry_ = 0.0f;
    playing_ = true;
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    emitCarry_ = 0.0f;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count && i < kMaxEmitPerStep; ++i) spawn();
}

void ParticleSystem::spawn() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    p.position = transform().position();
    p.velocity = transform().forward() * startSpeed;
    p.size = startSize;
    p.lifetime = startLifetime;
    particles_.push_back(p);
}

void ParticleSystem::simulate(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) return;
    const Vector3 fall = Vector3(0.0f, -kGravity * gravityModifier, 0.0f) * seconds;
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity = p.velocity + fall;
        p.position = p.position + p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return !(p.age < p.lifetime); });

    if (!isEmitting()) return;
    const float rate =
        std::isfinite(emissionSettings.rateOverTime) ? std::max(emissionSettings.rateOverTime, 0.0f) : 0.0f;
    const float owed = emitCarry_ + rate * seconds;
    const int whole = static_cast<int>(std::min(std::floor(owed), float(kMaxEmitPerStep)));
    emitCarry_ = owed - std::floor(owed);
    for (int i = 0; i < whole; ++i) spawn();
}

void ParticleSystem::awake() { engine().service<ParticleSimulator>().add(*this); }

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() { stop(true); }

void ParticleSystem::onDestroy() { engine().service<ParticleSimulator>().remove(*this); }

void ParticleSystem::visitFields(FieldVisitor& v) {
    v.field("playOnAwake", playOnAwake);
    v.field("startLifetime", startLifetime);
    v.field("startSpeed", startSpeed);
    v.field("startSize", startSize);
    v.field("maxParticles", maxParticles);
    v.field("gravityModifier", gravityModifier);
    v.field("emission", emissionSettings);
}

}  // namespace lanesplit
