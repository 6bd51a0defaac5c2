/*
 * Steps a small scene frame by frame to check when the smoke on the bike runs, with what rate,
 * speed and size, and what becomes of a light under the flame. Each stage holds an engine and a
 * bike whose drive is disabled, so the speed and control a test writes are what the smoke rule
 * reads. The manager is added through addSmoke before the first frame, and results are read from
 * it and from the particle system beside it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/effects/LensFlare.h"
#include "platform/effects/Light.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/engine/Engine.h"
#include "platform/outside/MotorbikeDrive.h"
#include "rider/SmokeManager.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s

// A drive whose physics never runs (disabled, its speed and control staged) with the smoke on its
// object.
struct SmokeStage {
    Engine engine;
    GameObject& bike = engine.scene().createObject("bike");
    MotorbikeDrive& drive = bike.addComponent<MotorbikeDrive>();
    ParticleSystem& smoke = bike.addComponent<ParticleSystem>([](ParticleSystem& p) {
        p.startLifetime = 2.0f;  // s
        p.startSpeed = 9.0f;     // m/s, overwritten by the smoke rule
        // Unlike the 2.5 m given to the manager, so finding 2.5 later proves that the manager
        // wrote it.
        p.startSize = 9.0f;      // m
    });

    SmokeStage() { drive.setEnabled(false); }
    SmokeManager& addSmoke(Ref<ParticleSystem> flame = nullptr) {
        return bike.addComponent<SmokeManager>([&](SmokeManager& s) {
            s.flame = flame;
            s.minEmission = 5.0f;  // particles per second
            s.minSize = 2.5f;      // m
            s.minSpeed = 0.5f;     // m/s
        });
    }
    void run(float seconds) {
        // Rounded, because a float quotient just under a whole number would lose a frame if
        // truncated; 1.1 s gives 66 frames.
        const long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) engine.runFrame(kFrame);
    }
};

TEST(SmokeManager, SmokesOnlyUnderControlBelow20KmH) {
    SmokeStage stage;
    SmokeManager& smoke = stage.addSmoke();
    struct Case {
        bool control;
        float speed;  // km/h
        bool emitting;
        const char* what;
    };
    const Case cases[] = {
        {true, 0.0f, true, "standing under control"}, {true, 19.9f, true, "just under 20 km/h"},
        {true, 20.0f, false, "exactly 20 km/h"},      {true, 60.0f, false, "riding fast"},
        {false, 5.0f, false, "control lost, slow"},   {true, 5.0f, true, "control back"},
    };
    // One stage runs through the rows in order: the last row follows lost control, so it also
    // shows that the smoke can start again.
    for (const Case& c : cases) {
        stage.drive.activeControl = c.control;
        stage.drive.speed = c.speed;
        stage.engine.runFrame(kFrame);
        EXPECT_EQ(smoke.emission.enabled(), c.emitting) << c.what;
        if (c.emitting) {
            EXPECT_FLOAT_EQ(smoke.emission.rateOverTime(), 5.0f) << c.what;
            EXPECT_FLOAT_EQ(stage.smoke.startSpeed, 0.5f) << c.what;
            EXPECT_FLOAT_EQ(stage.smoke.startSize, 2.5f) << c.what;
        }
    }
}

TEST(SmokeManager, TheSmokeIsRealParticlesThatLiveOutTheirTimeAfterItStops) {
    SmokeStage stage;
    stage.addSmoke();
    stage.drive.speed = 10.0f;
    stage.run(2.0f);
    EXPECT_NEAR(stage.smoke.particleCount(), 10, 1);  // 5 a second living 2 s
    for (const Particle& p : stage.smoke.particles()) {
        EXPECT_FLOAT_EQ(p.size, 2.5f);
        EXPECT_NEAR(p.velocity.magnitude(), 0.5f, 1e-4f);
    }
    stage.drive.speed = 30.0f;
    stage.run(1.0f);
    // Only particles born in the last second before the stop remain, about 5 of the 10.
    EXPECT_GT(stage.smoke.particleCount(), 0);  // the older half has died
    EXPECT_LT(stage.smoke.particleCount(), 8);
    // Now 2.1 s after the stop, past the 2 s lifetime of even the youngest particle.
    stage.run(1.1f);
    EXPECT_EQ(stage.smoke.particleCount(), 0);
}

TEST(SmokeManager, TakesTheLensFlareOffTheFlameLightOnly) {
    struct Case {
        bool flame, light, flare;
    };
    // Each row adds one part to the row before; the light hangs below the flame, so it can't occur
    // without one.
    const Case cases[] = {{false, false, false}, {true, false, false}, {true, true, false}, {true, true, true}};
    for (const Case& c : cases) {
        SmokeStage stage;
        ParticleSystem* flame = nullptr;
        Light* light = nullptr;
        if (c.flame) {
            GameObject& f = stage.engine.scene().createObject("flame", &stage.bike.transform());
            flame = &f.addComponent<ParticleSystem>();
            if (c.light) {
                GameObject& glow = stage.engine.scene().createObject("glow", &f.transform());
                light = &glow.addComponent<Light>();
                if (c.flare) glow.addComponent<LensFlare>();
            }
        }
        SmokeManager& smoke = stage.addSmoke(flame);
        stage.engine.runFrame(kFrame);
        // Without a light this expects an empty reference.
        EXPECT_EQ(smoke.flameLight.get(), light);
        EXPECT_EQ(smoke.subEmission.valid(), c.flame);
        if (light) {
            EXPECT_EQ(light->lensFlare(), nullptr);
        }
        EXPECT_TRUE(smoke.emission.valid());
    }
}

}  // namespace
}  // namespace lanesplit
