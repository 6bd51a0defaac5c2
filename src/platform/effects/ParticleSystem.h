#pragma once

#include <vector>

#include "platform/effects/EmissionModule.h"
#include "platform/effects/EmissionSettings.h"
#include "platform/effects/Particle.h"
#include "platform/scene/Component.h"
#include "platform/time/Random.h"

namespace lanesplit {

// A simple particle simulation: while playing and emitting, particles are born at the emitter (the
// object's position and forward axis, moved and turned by the shape values) at the emission rate
// (and a burst each time the system starts playing), fly along the emitter's axis, spread over a
// cone, at the start speed and die at the end of their lifetime.
// Switching emission off (or stopping) lets the live particles die out.
//
// The spread is drawn from the system's own generator, seeded from randomSeed when the system is
// created, so effects never draw from (or change) the engine's shared generator. The particle list
// is reserved for maxParticles at the first emission: steady frames allocate nothing.
class ParticleSystem : public ComponentOf<ParticleSystem> {
public:
    bool playOnAwake = true;       // start playing when the system becomes enabled
    float startLifetime = 5.0f;    // seconds a particle lives
    float startSpeed = 5.0f;       // metres per second
    float startSize = 1.0f;        // metres
    int maxParticles = 1000;       // live particles at most
    float gravityModifier = 0.0f;  // share of the world gravity (9.81 m/s^2 down) on particles
    Vector3 shapePosition;         // metres: the emitter's place in the object's frame
    Vector3 shapeRotation;         // degrees: Euler angles of the emitter's axis against the object's
    float shapeAngle = 0.0f;       // degrees: half-angle of the cone about the emitter's axis
    int randomSeed = 1;            // seed of the system's own generator for the spread
    EmissionSettings emissionSettings;

    EmissionModule emission() { return EmissionModule(this); }

    // Starts playing (emitting the burst when it was not playing).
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
    // Particles born since the system was created.
    long long emittedCount() const { return emitted_; }

    // Moves the simulation on by `seconds` of scaled time (the particle service calls it).
    void simulate(float seconds);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void visitFields(FieldVisitor& v) override;

private:
    void spawn();
    Vector3 launchDirection();

    std::vector<Particle> particles_;
    Random random_;
    long long emitted_ = 0;
    float emitCarry_ = 0.0f;  // fraction of a particle owed to the next step
    bool playing_ = false;
};

}  // namespace lanesplit
