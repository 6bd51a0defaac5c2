// Heap calls of steady effects frames: a long skid laying and reusing its decals, exhaust smoke
// switched on and off as the bike's speed crosses the smoke limit, and the bike's engine sound
// through gear changes and skids. Once warm, none of them allocates.
//
// This program replaces the global allocation functions to count them, so it is a program of its
// own. Under a sanitizer only operator new is counted (the sanitizer owns malloc).

#define LANESPLIT_HEAP_COUNTER_DEFINE
#include <gtest/gtest.h>

#include "bench/HeapCounter.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/render/DecalMesh.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "rider/BikeAudio.h"
#include "rider/BikeSkid.h"
#include "rider/EffectsStage.h"
#include "rider/SkidMarksDestr.h"
#include "rider/SmokeManager.h"

namespace lanesplit {
namespace {

class EffectsAllocation : public ::testing::Test, public EffectsStage {
protected:
    Material rubber{"rubber", Color(0.04f, 0.04f, 0.04f, 0.85f)};
    AudioClip start{"start", 1.0f}, gear{"gear", 0.1f}, idle{"idle", 2.0f}, high{"high", 2.0f}, skidClip{"skid", 1.0f};
    GameObject& holder = engine.scene().createObject("templates");
    GameObject& mark = engine.scene().createObject("skidmark", &holder.transform());

    EffectsAllocation() {
        holder.setActive(false);
        mark.addComponent<MeshRenderer>().setSharedMaterial(&rubber);
        mark.addComponent<DecalMesh>();
        mark.addComponent<SkidMarksDestr>();
        root.addComponent<BikeAudio>([this](BikeAudio& a) {
            a.engineStartSound = &start;
            a.gearingSound = &gear;
            a.IdleRPM = &idle;
            a.highRPM = &high;
            a.skid = &skidClip;
        });
        root.addComponent<BikeSkid>([this](BikeSkid& s) { s.skidMarkDecal = &mark.transform(); });
        bike.bikeSpeed = 40.0f;
        bike.EngineRPM = 6000.0f;
    }

    // A frame of a rear slide along +z at 10 m/s, shifting gear every half second and locking the
    // front brake every other second.
    void ridingFrame() {
        const double t = engine.time().frameTime();
        rear.sidewaysFriction.stiffness = 0.3f;
        ground(rear, {0.0f, 0.0f, float(10.0 * t)});
        ground(front, {0.0f, 0.0f, float(10.0 * t) + 1.9f});
        front.brakeTorque = int(t) % 2 == 0 ? kFrontBrakePower : 0.0f;
        bike.CurrentGear = int(t * 2.0) % 4;
        frame();
    }
};

TEST_F(EffectsAllocation, ALongSkidWithItsSoundAllocatesNothingOnceItsMarksAreReused) {
    for (int i = 0; i < 8 * 60; ++i) ridingFrame();  // every mark of the ring made, and reused
    const long before = heapCalls();
    for (int i = 0; i < 10 * 60; ++i) ridingFrame();
    EXPECT_EQ(heapCalls() - before, 0);
    EXPECT_GT(root.getComponent<BikeSkid>()->marksLaid(), 1000);
}

TEST(EffectsAllocationSmoke, SmokeSwitchedOnAndOffAllocatesNothingOnceWarm) {
    Engine engine;
    GameObject& bike = engine.scene().createObject("bike");
    MotorbikeDrive& drive = bike.addComponent<MotorbikeDrive>();
    drive.setEnabled(false);
    ParticleSystem& smoke = bike.addComponent<ParticleSystem>([](ParticleSystem& p) {
        p.startLifetime = 1.5f;  // s
        p.shapeAngle = 15.0f;    // degrees
        p.maxParticles = 100;
    });
    bike.addComponent<SmokeManager>([](SmokeManager& s) { s.minEmission = 30.0f; });
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            drive.speed = (engine.time().frameCount() / 90) % 2 == 0 ? 10.0f : 40.0f;  // km/h, every 1.5 s
            engine.runFrame(1.0f / 60.0f);
        }
    };
    frames(300);
    const long before = heapCalls();
    frames(600);
    EXPECT_EQ(heapCalls() - before, 0);
    EXPECT_GT(smoke.emittedCount(), 200);
}

}  // namespace
}  // namespace lanesplit
