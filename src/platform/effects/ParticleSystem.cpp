/*
 * Simulates one emitter's particles in world space. ParticleSimulator calls simulate() each frame,
 * which ages and moves the live particles, removes the expired ones and then spawns what the
 * emission rate owes. Bursts and timed emission both go through spawn(), which enforces the cap
 * and draws the direction from the system's own generator. awake() must run first, as it seeds
 * that generator and registers the system.
 */
#include "platform/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/effects/ParticleSimulator.h"
#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {
constexpr float kGravity = 9.81f;  // m/s^2
// A frame never emits more than this many particles, however long it was.
constexpr int kMaxEmitPerStep = 10000;
// The list is reserved up front for at most this many particles (maxParticles beyond it grow the
// list as they are reached).
constexpr int kMaxReserved = 100000;
}  // namespace

void ParticleSystem::play() {
    if (playing_) return;
    emitCarry_ = 0.0f;
    playing_ = true;
    if (emissionSettings.enabled) emit(emissionSettings.burstCount);
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    emitCarry_ = 0.0f;
    if (clearParticles) particles_.clear();
}

// A zero or negative count emits nothing, and spawn() ignores requests once the cap is reached.
void ParticleSystem::emit(int count) {
    for (int i = 0; i < count && i < kMaxEmitPerStep; ++i) spawn();
}

Vector3 ParticleSystem::launchDirection() {
    const Quaternion axis = transform().rotation() * Quaternion::euler(shapeRotation);
    if (!(shapeAngle > 0.0f)) return axis * Vector3::forward();
    // Uniform over the cone's cap: cos(theta) uniform between cos(half-angle) and 1.
    const float halfAngle = std::min(shapeAngle, 180.0f) * Mathf::Deg2Rad;
    // Equal steps of cos(theta) cover equal areas of a sphere, so drawing the angle itself would
    // crowd particles around the axis. A half-angle of 60 degrees gives cosTheta from 0.5 to 1;
    // 180 gives the whole sphere.
    const float cosTheta = 1.0f - random_.value() * (1.0f - std::cos(halfAngle));
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = random_.value() * 2.0f * Mathf::PI;
    const Vector3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    return axis * local;
}

void ParticleSystem::spawn() {
    const int cap = std::max(maxParticles, 0);
    if (static_cast<int>(particles_.size()) >= cap) return;
    // Tested at each spawn, so raising maxParticles during play reserves again. A negative maximum
    // counts as 0 and has already returned above.
    if (particles_.capacity() < std::size_t(std::min(cap, kMaxReserved))) {
        particles_.reserve(std::size_t(std::min(cap, kMaxReserved)));
    }
    Particle p;
    p.position = transform().transformPoint(shapePosition);
    p.velocity = launchDirection() * startSpeed;
    p.size = startSize;
    p.lifetime = startLifetime;
    particles_.push_back(p);
    ++emitted_;
}

void ParticleSystem::simulate(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) return;
    const Vector3 fall = Vector3(0.0f, -kGravity * gravityModifier, 0.0f) * seconds;
    // Velocity changes before position, so a particle moves with its speed at the end of the step.
    // Newborns are added after this loop and first move in the next step.
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity = p.velocity + fall;
        p.position = p.position + p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return !(p.age < p.lifetime); });

    if (!isEmitting()) return;
    const float rate =
        std::isfinite(emissionSettings.rateOverTime) ? std::max(emissionSettings.rateOverTime, 0.0f) : 0.0f;
    // At 10 particles a second and steps of 0.25 s, 2.5 are owed: 2 spawn and 0.5 carries over, so
    // the next step owes 3. Only the fraction is carried; whole particles beyond the per-step
    // limit are given up, so one long frame causes no backlog.
    const float owed = emitCarry_ + rate * seconds;
    const int whole = static_cast<int>(std::min(std::floor(owed), float(kMaxEmitPerStep)));
    emitCarry_ = owed - std::floor(owed);
    for (int i = 0; i < whole; ++i) spawn();
}

void ParticleSystem::awake() {
    random_.setSeed(static_cast<std::uint32_t>(randomSeed));
    engine().service<ParticleSimulator>().add(*this);
}

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

// Stopping here lets play() run afresh on the next enable, burst included.
void ParticleSystem::onDisable() { stop(true); }

void ParticleSystem::onDestroy() { engine().service<ParticleSimulator>().remove(*this); }

void ParticleSystem::visitFields(FieldVisitor& v) {
    v.field("playOnAwake", playOnAwake);
    v.field("startLifetime", startLifetime);
    v.field("startSpeed", startSpeed);
    v.field("startSize", startSize);
    v.field("maxParticles", maxParticles);
    v.field("gravityModifier", gravityModifier);
    v.field("shapePosition", shapePosition);
    v.field("shapeRotation", shapeRotation);
    v.field("shapeAngle", shapeAngle);
    v.field("randomSeed", randomSeed);
    v.field("emission", emissionSettings);
}

}  // namespace lanesplit
