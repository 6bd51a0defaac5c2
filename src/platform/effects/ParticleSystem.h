#pragma once

#include <vector>

#include "platform/effects/EmissionModule.h"
#include "platform/effects/EmissionSettings.h"
#include "platform/effects/Particle.h"
#include "platform/scene/Component.h"

namespace lanesplit {

// A simple particle simulation: while playing and emitting, particles are born at the object's
// position at the emission rate, fly along its forward axis at the start speed and die at the end
// of their lifetime. Switching emission off (or stopping) lets the live particles die out.
class ParticleSystem : public ComponentOf<ParticleSystem> {
public:
    bool playOnAwake = true;       // start playing when the system becomes enabled
    float startLifetime = 5.0f;    // seconds a particle lives
    float startSpeed = 5.0f;       // metres per second
    float startSize = 1.0f;        // metres
    int maxParticles = 1000;       // live particles at most
    float gravityModifier = 0.0f;  // share of the world gravity (9.81 m/s^2 down) on particles
    EmissionSettings emissionSettings;

    EmissionModule emission() { return EmissionModule(this); }

    void play();
    // Stops emitting; live particles die out (or are removed at once with clear).
    void stop(bool clearParticles = false);
    void clear() { particles_.clear(); }
    // Emits `count` particles at once, playing or not.
    void emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emissionSettings.enabled; }
    // Playing, or particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Moves the simulation on by `seconds` of scaled time (the particle service calls it).
    void simulate(float seconds);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void visitFields(FieldVisitor& v) override;

private:
    void spawn();

    std::vector<Particle> particles_;
    float emitCarry_ = 0.0f;  // fraction of a particle owed to the next step
    bool playing_ = false;
};

}  // namespace lanesplit
