// Heap calls of steady physics steps where trigger pairs come and go. Once the world has seen
// its largest number of touching pairs, contact points and touches of fast bodies, a step with no
// more of any allocates nothing, whatever order the pairs now come in.
//
// This program replaces the global allocation functions to count them, so it is a program of its
// own. Under a sanitizer only operator new is counted (the sanitizer owns malloc).

#define LANESPLIT_HEAP_COUNTER_DEFINE
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsScene.h"
#include "bench/HeapCounter.h"
#include "platform/physics/SphereCollider.h"

namespace lanesplit::test {
namespace {

constexpr float kRunnerSpeed = 10.0f;               // m/s along +x
constexpr float kLoopStart = -10.0f;                // m: a runner past the loop's end goes back here
constexpr float kLoopEnd = 20.0f;                   // m
constexpr float kRunnerHeight = 3.0f;               // m, clear of the bodies resting on the ground
const float kLanes[] = {-4.5f, -1.5f, 1.5f, 4.5f};  // m, z of each lane

// Fast bodies (swept each step) flying at a steady speed through two trigger zones, one over
// every lane and a shorter one over the first two; bodies resting on the ground give collision
// pairs, with one contact (spheres) and four (boxes) in turn, that sort after the trigger pairs.
class StepAllocation : public ::testing::Test {
protected:
    StepAllocation() {
        zone("every lane", {5.0f, kRunnerHeight, 0.0f}, {10.0f, 2.0f, 12.0f});
        zone("two lanes", {5.0f, kRunnerHeight, -3.0f}, {4.0f, 2.0f, 6.0f});
        for (float lane : kLanes) {
            GameObject& runner = world.box("runner", {kLoopStart, kRunnerHeight, lane}, {1.0f, 1.0f, 1.0f}, 50.0f);
            Rigidbody& body = *runner.getComponent<Rigidbody>();
            body.setUseGravity(false);
            body.setDrag(0.0f);
            body.setAngularDrag(0.0f);
            runners.push_back(&body);
        }
        world.ground();
        for (int i = 0; i < 6; ++i) {
            const Vector3 at{-40.0f + 4.0f * static_cast<float>(i), 0.5f, 20.0f};
            if (i % 2 == 1) {
                world.box("resting box", at, {1.0f, 1.0f, 1.0f}, 10.0f);
                continue;
            }
            GameObject& ball = world.scene().createObject("resting ball");
            ball.transform().setPosition(at);
            ball.addComponent<SphereCollider>();
            ball.addComponent<Rigidbody>([](Rigidbody& b) { b.setMass(10.0f); });
        }
    }

    void zone(const char* name, Vector3 centre, Vector3 size) {
        GameObject& object = world.scene().createObject(name);
        object.transform().setPosition(centre);
        object.addComponent<BoxCollider>([size](BoxCollider& c) {
            c.setSize(size);
            c.setIsTrigger(true);
        });
    }

    // Each runner keeps its lane and speed and goes round the loop.
    void run(int steps) {
        for (int i = 0; i < steps; ++i) {
            for (Rigidbody* runner : runners) {
                Transform& transform = runner->transform();
                if (transform.position().x > kLoopEnd) {
                    transform.setPosition({kLoopStart, kRunnerHeight, transform.position().z});
                }
                runner->setVelocity({kRunnerSpeed, 0.0f, 0.0f});
                runner->setAngularVelocity(Vector3::zero());
            }
            world.steps(1);
        }
    }

    PhysicsScene world;
    std::vector<Rigidbody*> runners;
};

TEST_F(StepAllocation, TriggerPairsComingAndGoingInANewOrderAllocateNothing) {
    // Abreast, the runners enter and leave the zones together: the most pairs and touches at
    // once, and the resting bodies asleep on the ground.
    run(600);
    // Staggered, and the lanes swapped: fewer at once, but in orders and on runners not seen yet.
    for (std::size_t i = 0; i < runners.size(); ++i) {
        const float x = kLoopStart + 7.0f * static_cast<float>(i);
        runners[i]->transform().setPosition({x, kRunnerHeight, kLanes[runners.size() - 1 - i]});
    }
    run(1);
    const long before = heapCalls();
    run(300);
    EXPECT_EQ(heapCalls() - before, 0);
}

}  // namespace
}  // namespace lanesplit::test
