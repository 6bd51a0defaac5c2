/*
 * Pins down the scalar, vector and random helpers by feeding them small hand-worked inputs and
 * comparing the results. Float results are compared with a tolerance, while clamped ends and ties
 * to even are compared exactly. The random test draws from two generators in parallel to show that
 * the seed alone decides the sequence.
 */
#include <gtest/gtest.h>

#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"
#include "platform/time/Random.h"

namespace lanesplit {
namespace {

TEST(Mathf, LerpAngleTakesTheShortWayAcrossZero) {
    struct Case {
        float from, to, t, expected;
    } cases[] = {
        {350, 10, 0.5f, 0},      // across 0/360 upward
        {10, 350, 0.5f, 0},      // across 0/360 downward
        {0, 90, 0.5f, 45},       // plain
        {170, -170, 0.5f, 180},  // across 180
        {350, 10, 2.0f, 10},     // factor clamped
    };
    for (const Case& c : cases) {
        const float result = Mathf::repeat(Mathf::lerpAngle(c.from, c.to, c.t), 360.0f);
        // Compares angles modulo a full turn. Adding 720 keeps the fmod operand positive: 180 -
        // 180 + 720 leaves 0.
        EXPECT_NEAR(std::fmod(result - c.expected + 720.0f, 360.0f), 0.0f, 1e-3f) << c.from << "->" << c.to;
    }
}

TEST(Mathf, SmoothDampWithAnEighthOfTheStepClosesAbout98Point5Percent) {
    const float step = 0.02f;
    float velocity = 0.0f;
    const float result = Mathf::smoothDamp(0.0f, 10.0f, velocity, step / 8.0f, step);
    EXPECT_NEAR(result / 10.0f, 0.985f, 0.001f);
    // A longer smoothing time closes less of the gap and never overshoots over many steps.
    float current = 0.0f;
    // The velocity is carried from call to call, so the second run has to start again from rest.
    velocity = 0.0f;
    // 200 steps of 0.02 s make 4 s, over thirteen times the smoothing time, which is long enough
    // to settle within 0.001.
    for (int i = 0; i < 200; ++i) {
        current = Mathf::smoothDamp(current, 1.0f, velocity, 0.3f, step);
        ASSERT_LE(current, 1.0f);
    }
    EXPECT_NEAR(current, 1.0f, 1e-3f);
}

TEST(Mathf, LerpClampsAndMoveTowardsStops) {
    EXPECT_EQ(Mathf::lerp(0, 10, 1.5f), 10.0f);
    EXPECT_EQ(Mathf::lerp(0, 10, -1.0f), 0.0f);
    EXPECT_EQ(Mathf::moveTowards(0, 1, 0.3f), 0.3f);
    // A full step would reach 1.2, so the result stops exactly on the target.
    EXPECT_EQ(Mathf::moveTowards(0.9f, 1, 0.3f), 1.0f);
    EXPECT_EQ(Vector3::moveTowards({0, 0, 0}, {0, 0, 1}, 5), Vector3(0, 0, 1));
    EXPECT_EQ(Mathf::roundToEven(4.5f), 4.0f);
    EXPECT_EQ(Mathf::roundToEven(5.5f), 6.0f);
}

TEST(Vector, AngleIsUnsignedAndSlerpKeepsLength) {
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-3f);
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {0, 0, -1}), 90.0f, 1e-4f);
    // A straight blend would give (1, 0, 1), only 1.41 long. Turning along the arc keeps the
    // length at 2.
    const Vector3 mid = Vector3::slerp({2, 0, 0}, {0, 0, 2}, 0.5f);
    EXPECT_NEAR(mid.magnitude(), 2.0f, 1e-4f);
    EXPECT_NEAR(mid.x, mid.z, 1e-4f);
    // Approximate equality as engines define it.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.001f));
}

TEST(Random, RangesKeepTheirBoundsAndRepeatWithTheSeed) {
    Random a(7), b(7);
    bool sawMin = false, sawTop = false;
    for (int i = 0; i < 5000; ++i) {
        const int value = a.range(0, 3);
        // Both generators must be asked for the same kinds of value in the same order, because
        // each draw moves the sequence on.
        ASSERT_EQ(value, b.range(0, 3));
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 3);  // upper bound exclusive
        sawMin |= value == 0;
        sawTop |= value == 2;
        const float f = a.range(-1.0f, 1.0f);
        ASSERT_EQ(f, b.range(-1.0f, 1.0f));
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);  // both inclusive
    }
    EXPECT_TRUE(sawMin && sawTop);
    EXPECT_EQ(a.range(5, 5), 5);  // empty range gives the lower bound
    Random c(8);
    // Takes a fresh generator for seed 7, since a has already moved far along its sequence.
    EXPECT_NE(Random(7).nextUInt(), c.nextUInt());
}

}  // namespace
}  // namespace lanesplit
