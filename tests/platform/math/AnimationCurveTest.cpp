#include <gtest/gtest.h>

#include "platform/math/AnimationCurve.h"

namespace lanesplit {
namespace {

TEST(AnimationCurve, DefaultSteeringCurve) {
    const AnimationCurve curve({{0, 20, 0, 0}, {100, 1, 0, 0}});
    struct Case {
        float speedKmh, degrees;
    } cases[] = {
        {-5, 20},     // clamped before the first key
        {0, 20},      // standstill
        {50, 10.5f},  // halfway: 20 - 19 * (3/4 - 2/8)
        {25, 20 - 19 * (3 * 0.0625f - 2 * 0.015625f)},
        {100, 1},  // last key
        {180, 1},  // clamped after the last key
    };
    for (const Case& c : cases) EXPECT_NEAR(curve.evaluate(c.speedKmh), c.degrees, 1e-4f) << c.speedKmh;
}

TEST(AnimationCurve, TangentsShapeTheHermiteSegment) {
    // Straight line from (0,0) to (1,1) with slope-1 tangents is the identity.
    const AnimationCurve line({{0, 0, 1, 1}, {1, 1, 1, 1}});
    for (float t : {0.1f, 0.37f, 0.5f, 0.9f}) EXPECT_NEAR(line.evaluate(t), t, 1e-5f);
    // Keys added out of order are kept sorted.
    AnimationCurve curve;
    curve.addKey({2, 4, 0, 0});
    curve.addKey({0, 0, 0, 0});
    EXPECT_EQ(curve.keys().front().time, 0.0f);
    EXPECT_NEAR(curve.evaluate(1), 2.0f, 1e-5f);
    EXPECT_EQ(AnimationCurve().evaluate(3), 0.0f);
}

}  // namespace
}  // namespace lanesplit
