/*
 * Runs particle systems inside a real Engine with fixed 0.05 s frames and checks how many
 * particles live, where they fly and how emission is controlled. The fixture's system emits 10
 * particles a second that live 1 s each, so it settles at about 10. Tests that need exact
 * particles first call stop(true), which leaves emit() or a new play() as the source. Further
 * tests cover the lens flare of a light, the private random generator of a system, the emitter's
 * shape and the simulator's live and peak counts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/effects/LensFlare.h"
#include "platform/effects/Light.h"
#include "platform/effects/ParticleSimulator.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Transform.h"
#include "platform/time/Random.h"

namespace lanesplit {
namespace {

class Particles : public ::testing::Test {
protected:
    // The order of these members matters: the object is created in the engine's scene and the
    // component is added to that object, so each initializer uses the member above it.
    Engine engine;
    GameObject& exhaust = engine.scene().createObject("exhaust");
    ParticleSystem& smoke = exhaust.addComponent<ParticleSystem>([](ParticleSystem& p) {
        p.startLifetime = 1.0f;
        p.emissionSettings.rateOverTime = 10.0f;
    });

    void run(float seconds) {
        // Adding 0.05 repeatedly gathers rounding error, and without the small margin a sum just
        // short of the target could add one frame too many. run(0.5f) makes 10 frames.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) engine.runFrame(0.05f);
    }
};

TEST_F(Particles, SwitchingEmissionOffLetsTheLiveParticlesDieOut) {
    run(2.0f);
    EXPECT_NEAR(smoke.particleCount(), 10, 1);  // 10 per second, each living 1 s
    EmissionModule emission = smoke.emission();
    emission.setEnabled(false);
    run(0.5f);
    EXPECT_GT(smoke.particleCount(), 0);  // the older half has died, the younger lives on
    EXPECT_LT(smoke.particleCount(), 10);
    // Together with the 0.5 s before it this is 1.1 s without emission, longer than the 1 s
    // lifetime, so even the last particle born has died.
    run(0.6f);
    EXPECT_EQ(smoke.particleCount(), 0);
    EXPECT_TRUE(smoke.isPlaying());  // still playing, only not emitting
    EXPECT_FALSE(smoke.isEmitting());

    emission.setEnabled(true);
    run(1.0f);
    EXPECT_NEAR(smoke.particleCount(), 10, 1);
}

TEST_F(Particles, ParticlesStartWithTheStartValuesAndFlyAlongTheForwardAxis) {
    smoke.stop(true);
    smoke.startSpeed = 2.0f;
    smoke.startSize = 2.5f;
    exhaust.transform().setPosition(Vector3(1.0f, 0.5f, 0.0f));
    exhaust.transform().setRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));  // forward is +x
    smoke.emit(1);
    // The particle starts at x = 1 and covers 2 * 0.5 = 1 along +x, which gives x = 2. Half a
    // second is also short of its 1 s lifetime, so it is still there to look at.
    run(0.5f);
    ASSERT_EQ(smoke.particleCount(), 1);  // stopped: emit() alone made it
    const Particle& p = smoke.particles().front();
    EXPECT_FLOAT_EQ(p.size, 2.5f);
    EXPECT_NEAR(p.position.x, 2.0f, 1e-4f);  // 0.5 s at 2 m/s
    EXPECT_NEAR(p.position.y, 0.5f, 1e-4f);
    EXPECT_NEAR(p.position.z, 0.0f, 1e-4f);
}

TEST_F(Particles, RateSpeedAndSizeChangesApplyToNewParticlesAtOnce) {
    smoke.stop(true);
    smoke.play();
    EmissionModule emission = smoke.emission();
    emission.setRateOverTime(40.0f);
    smoke.startSize = 5.0f;
    // 40 per second for 0.5 s gives 20, and none is old enough to die yet.
    run(0.5f);
    EXPECT_NEAR(smoke.particleCount(), 20, 1);
    // The newest particle is at the back, so it carries the size set above.
    EXPECT_FLOAT_EQ(smoke.particles().back().size, 5.0f);
    EXPECT_FLOAT_EQ(emission.rateOverTime(), 40.0f);
}

TEST_F(Particles, LiveParticlesAreCappedAndAHandleOutlivesItsSystem) {
    smoke.maxParticles = 5;
    smoke.emit(50);
    EXPECT_EQ(smoke.particleCount(), 5);
    // The handle is taken while the system exists and used after it is destroyed. From then on it
    // must report itself invalid and disabled, and setting it must do nothing.
    EmissionModule emission = smoke.emission();
    engine.scene().destroy(exhaust);
    engine.runFrame(0.05f);
    EXPECT_FALSE(emission.valid());
    EXPECT_FALSE(emission.enabled());
    emission.setEnabled(true);  // ignored, no crash
}

TEST(Light, CarriesAndLosesALensFlare) {
    Engine engine;
    GameObject& flame = engine.scene().createObject("flame");
    Light& light = flame.addComponent<Light>([](Light& l) {
        l.intensity = 2.0f;
        l.color = Color::red();
    });
    EXPECT_FALSE(light.removeLensFlare());  // none to remove
    flame.addComponent<LensFlare>();
    ASSERT_NE(light.lensFlare(), nullptr);
    EXPECT_TRUE(light.removeLensFlare());
    engine.runFrame(0.02f);
    EXPECT_EQ(light.lensFlare(), nullptr);
    EXPECT_FLOAT_EQ(light.intensity, 2.0f);
    light.setEnabled(false);
    EXPECT_FALSE(light.isActiveAndEnabled());
}

}  // namespace
}  // namespace lanesplit

namespace lanesplit {
namespace {

TEST_F(Particles, SpreadStaysInsideTheConeAndComesFromTheSystemsOwnGenerator) {
    smoke.stop(true);
    smoke.shapeAngle = 30.0f;  // degrees
    smoke.startSpeed = 4.0f;
    smoke.maxParticles = 500;
    engine.random().setSeed(99);
    // A separate generator with the same seed tells what the engine's generator would return
    // first. If emitting drew even one number from the shared one, the comparison below would see
    // a later number of the sequence.
    const std::uint32_t sharedBefore = Random(99).nextUInt();
    smoke.emit(400);
    float widest = 0.0f;
    for (const Particle& p : smoke.particles()) {
        EXPECT_NEAR(p.velocity.magnitude(), 4.0f, 1e-4f);
        widest = std::max(widest, Vector3::angle(p.velocity, Vector3::forward()));
    }
    EXPECT_LE(widest, 30.0f + 1e-3f);
    EXPECT_GT(widest, 25.0f);                             // the cone is filled, not a line
    EXPECT_EQ(engine.random().nextUInt(), sharedBefore);  // the engine's generator was not drawn from

    // The same seed gives the same particles.
    GameObject& other = engine.scene().createObject("other exhaust");
    ParticleSystem& twin = other.addComponent<ParticleSystem>([](ParticleSystem& p) {
        // Without this the twin would start emitting by itself, and particles from its rate could
        // come before the 400 and shift the pairs compared below.
        p.playOnAwake = false;
        p.shapeAngle = 30.0f;
        p.startSpeed = 4.0f;
    });
    twin.emit(400);
    ASSERT_EQ(twin.particleCount(), 400);
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(twin.particles()[std::size_t(i)].velocity, smoke.particles()[std::size_t(i)].velocity);
    }
}

TEST_F(Particles, TheEmitterSitsAndPointsWhereTheShapeSaysInTheObjectsFrame) {
    smoke.stop(true);
    smoke.startSpeed = 2.0f;
    exhaust.transform().setPosition({10.0f, 0.0f, 0.0f});
    exhaust.transform().setRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));  // forward is +x
    smoke.shapePosition = {0.0f, 0.5f, -1.0f};                              // up and behind
    smoke.shapeRotation = {0.0f, 180.0f, 0.0f};                             // pointing backwards
    smoke.emit(1);
    const Particle& p = smoke.particles().front();
    // The shape offset turns with the object: one unit behind becomes -1 along x, so 10 - 1 = 9,
    // and the 0.5 upwards stays. The half turn of the shape then points the velocity along -x at
    // speed 2.
    EXPECT_NEAR(Vector3::distance(p.position, {9.0f, 0.5f, 0.0f}), 0.0f, 1e-5f);
    EXPECT_NEAR(Vector3::distance(p.velocity, {-2.0f, 0.0f, 0.0f}), 0.0f, 1e-5f);
}

TEST_F(Particles, ABurstComesWithEveryStartAndThePeakIsCounted) {
    smoke.stop(true);
    // With the rate at zero the burst is the one source of particles, so the counts can be exact.
    smoke.emissionSettings.rateOverTime = 0.0f;
    smoke.emissionSettings.burstCount = 25;
    smoke.play();
    EXPECT_EQ(smoke.particleCount(), 25);
    smoke.play();  // already playing: no second burst
    EXPECT_EQ(smoke.particleCount(), 25);
    run(0.1f);
    ParticleSimulator& simulator = engine.service<ParticleSimulator>();
    EXPECT_EQ(simulator.liveParticles(), 25);
    run(1.0f);  // they die after 1 s
    // 0.1 s and 1 s have passed, more than the lifetime. The live count falls to 0, while the peak
    // and the emitted count keep their 25.
    EXPECT_EQ(simulator.liveParticles(), 0);
    EXPECT_EQ(simulator.peakLiveParticles(), 25);
    EXPECT_EQ(smoke.emittedCount(), 25);
}

}  // namespace
}  // namespace lanesplit
