/*
 * Plays the same small scene several times and compares the end states as text. Wandering objects
 * draw from the engine's random generator in each fixed step and sometimes copy themselves, so one
 * extra or missing draw would change the paths that follow. Each run builds its own Engine and
 * sets the seed before the first object exists.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/scene/FieldText.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

// Wanders with random steering every step and spawns copies of itself now and then.
class Wanderer : public ComponentOf<Wanderer> {
public:
    float heading = 0.0f;
    float speed = 3.0f;
    int spawnsLeft = 3;
    void fixedUpdate() override {
        heading += random().range(-15.0f, 15.0f);
        transform().setRotation(Quaternion::euler(0, heading, 0));
        transform().translate(Vector3::forward() * speed * time().deltaTime());
        if (spawnsLeft > 0 && random().range(0, 50) == 0) {
            // Counted down before copying, so the copy is made from a wanderer that has already
            // used up this spawn.
            --spawnsLeft;
            scene().instantiate(gameObject(), transform().position(), transform().rotation());
        }
    }
    void visitFields(FieldVisitor& v) override {
        v.field("heading", heading);
        v.field("speed", speed);
        v.field("spawnsLeft", spawnsLeft);
    }
};

std::string runScene(std::uint32_t seed) {
    Engine engine;
    engine.random().setSeed(seed);
    engine.scene().createObject("wanderer").addComponent<Wanderer>();
    // Uneven frames, one of 1/30 s and then two of 1/90 s, make the number of fixed steps per
    // frame vary. The 600 frames come to about 11.1 s.
    for (int frame = 0; frame < 600; ++frame) engine.runFrame(frame % 3 == 0 ? 1.0f / 30.0f : 1.0f / 90.0f);
    std::string state;
    for (auto* wanderer : engine.scene().findObjectsOfType<Wanderer>()) {
        const Vector3 p = wanderer->transform().position();
        state += dumpFields(*wanderer) + std::to_string(p.x) + "," + std::to_string(p.z) + "\n";
    }
    return state;
}

TEST(Determinism, SameSceneAndSeedGiveIdenticalState) {
    const std::string first = runScene(5);
    EXPECT_EQ(first, runScene(5));
    // Another seed must give another state; otherwise the equality above could hold merely because
    // chance played no part.
    EXPECT_NE(first, runScene(6));
}

}  // namespace
}  // namespace lanesplit
