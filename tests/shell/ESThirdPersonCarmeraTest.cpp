#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/scene/Transform.h"
#include "shell/ESThirdPersonCarmera.h"

namespace lanesplit {
namespace {

using LerpType = ESThirdPersonCarmera::LerpType;

TEST(ESThirdPersonCarmera, FollowsAlongALineOrAnArcAndEndsAtTheWantedPoint) {
    // Target at (0, 0, 14) heading along +z: the wanted point is 4 behind, (0, 0, 10). The camera
    // starts at (10, 0, 0), already at the target's heading and height, so only the position moves.
    const float r = 10.0f * std::sqrt(0.5f);
    struct Case {
        LerpType type;
        float factor;  // FollowSpeed x smoothed delta
        Vector3 expected;
    };
    const Case cases[] = {
        {LerpType::Linear, 0.5f, {5.0f, 0.0f, 5.0f}},   // halfway along the straight line
        {LerpType::spherical, 0.5f, {r, 0.0f, r}},      // halfway along the arc about the origin
        {LerpType::Linear, 1.0f, {0.0f, 0.0f, 10.0f}},  // both end at the wanted point
        {LerpType::spherical, 1.0f, {0.0f, 0.0f, 10.0f}},
        {LerpType::spherical, 2.0f, {0.0f, 0.0f, 10.0f}},       // the factor is clamped to 1
        {static_cast<LerpType>(2), 1.0f, {10.0f, 0.0f, 0.0f}},  // an unknown type leaves it in place
    };
    for (const Case& row : cases) {
        Engine engine;
        GameObject& target = engine.scene().createObject("Bike");
        target.transform().setPosition({0.0f, 0.0f, 14.0f});
        GameObject& cam = engine.scene().createObject("camera");
        cam.transform().setPosition({10.0f, 0.0f, 0.0f});
        cam.addComponent<ESThirdPersonCarmera>([&](ESThirdPersonCarmera& c) {
            c.findbyname = true;
            c.Gameobjname = "Bike";
            c.HeightFromTarget = 0.0f;
            c._lerptype = row.type;
            c.FollowSpeed = row.factor / 0.02f;  // steady frames of 0.02 s: the smoothed delta is 0.02
        });
        engine.runFrame(0.02f);
        ASSERT_EQ(engine.time().physicsStepCount(), 1);
        ASSERT_FLOAT_EQ(engine.time().smoothDeltaTime(), 0.02f);
        const Vector3 position = cam.transform().position();
        EXPECT_NEAR(position.x, row.expected.x, 1e-4f)
            << "type " << static_cast<int>(row.type) << ", factor " << row.factor;
        EXPECT_NEAR(position.y, row.expected.y, 1e-4f);
        EXPECT_NEAR(position.z, row.expected.z, 1e-4f)
            << "type " << static_cast<int>(row.type) << ", factor " << row.factor;
    }
}

TEST(ESThirdPersonCarmera, DampsHeadingAndHeightAndStaysPutWithoutATarget) {
    Engine engine;
    GameObject& target = engine.scene().createObject("Bike");
    target.transform().setPositionAndRotation({0.0f, 1.0f, 0.0f}, Quaternion::euler(0.0f, 90.0f, 0.0f));
    GameObject& cam = engine.scene().createObject("camera");
    cam.transform().setPosition({0.0f, 1.0f, -4.0f});
    auto& camera = cam.addComponent<ESThirdPersonCarmera>([&](ESThirdPersonCarmera& c) { c.Gameobjname = "Bike"; });
    for (int i = 0; i < 10; ++i) engine.runFrame(0.02f);
    EXPECT_EQ(cam.transform().position(), Vector3(0.0f, 1.0f, -4.0f));  // findbyname is off: no target

    camera.Target = &target;
    float previousHeight = cam.transform().position().y;
    for (int i = 0; i < 1500; ++i) {
        engine.runFrame(0.02f);
        const float height = cam.transform().position().y;
        ASSERT_GE(height, previousHeight - 1e-5f);  // climbs toward 1 + 2 without overshoot
        ASSERT_LE(height, 3.0f + 1e-4f);
        previousHeight = height;
    }
    // Settled 4 behind the target's heading (90: behind is -x) and 2 above it, looking at it.
    const Vector3 position = cam.transform().position();
    EXPECT_NEAR(position.x, -4.0f, 1e-2f);
    EXPECT_NEAR(position.y, 3.0f, 1e-2f);
    EXPECT_NEAR(position.z, 0.0f, 1e-2f);
    EXPECT_NEAR(cam.transform().eulerAngles().y, 90.0f, 0.5f);
}

}  // namespace
}  // namespace lanesplit
