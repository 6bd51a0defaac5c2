/*
 * Runs five physics steps on a pickup and compares its rotation with one built up the same way by
 * hand, then checks that nitroAmount() returns the configured NitroValue.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/scene/Transform.h"
#include "traffic/ESNitroSetup.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s, one physics step a frame

TEST(ESNitroSetup, TurnsAboutItsOwnAxesEveryPhysicsStep) {
    Engine engine;
    GameObject& pickup = engine.scene().createObject("nitro");
    pickup.addComponent<ESNitroSetup>([](ESNitroSetup& n) {
        n.RotationSpeed = 2.0f;
        n.NitroValue = 3.0f;
    });
    Quaternion expected = Quaternion::identity();
    for (int step = 0; step < 5; ++step) {
        engine.runFrame(kStep);
        // Multiplying on the right turns about the pickup's own axes; on the left it would be the
        // world's.
        expected = expected * Quaternion::euler(2.0f, 2.0f, 2.0f);
    }
    EXPECT_LT(Quaternion::angle(pickup.transform().rotation(), expected), 0.01f);
    EXPECT_FLOAT_EQ(pickup.getComponent<ESNitroSetup>()->nitroAmount(), 3.0f);
}

}  // namespace
}  // namespace lanesplit
