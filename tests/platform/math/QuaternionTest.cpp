#include <gtest/gtest.h>

#include "platform/math/Quaternion.h"

namespace lanesplit {
namespace {

void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct EulerCase {
    Vector3 in;
    Vector3 readBack;
};

TEST(QuaternionEuler, ReadsBackEachAngleInZeroTo360) {
    const EulerCase cases[] = {
        {{10, 0, 0}, {10, 0, 0}},          // nose down
        {{-10, 0, 0}, {350, 0, 0}},        // negative pitch wraps
        {{0, -90, 0}, {0, 270, 0}},        // negative yaw wraps
        {{0, 0, -45}, {0, 0, 315}},        // negative roll wraps
        {{30, 45, 60}, {30, 45, 60}},      // all three compose and come back apart
        {{-80, 200, 10}, {280, 200, 10}},  // pitch near the limit
        {{0, 360, 0}, {0, 0, 0}},          // a full turn reads 0
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.in.x << "," << c.in.y << "," << c.in.z);
        expectNear(Quaternion::euler(c.in).eulerAngles(), c.readBack);
    }
}

// The yaw alone is eulerAngles()'s to the bit, at the pitch limits (where the roll folds into the
// yaw) as elsewhere.
TEST(QuaternionEuler, YawAloneIsTheEulerAnglesYaw) {
    const Vector3 turns[] = {{0, 0, 0},    {10, 37, -5},   {-80, 200, 10},  {30, 45, 60},    {90, 30, 20},
                             {-90, 75, 5}, {89.99f, 3, 4}, {0, -179.9f, 0}, {5, 359.9f, 170}};
    for (const Vector3& turn : turns) {
        SCOPED_TRACE(testing::Message() << "euler " << turn.x << "," << turn.y << "," << turn.z);
        const Quaternion q = Quaternion::euler(turn);
        EXPECT_EQ(q.eulerYaw(), q.eulerAngles().y);
        EXPECT_EQ(Quaternion(q.x, q.y, q.z, -q.w).eulerYaw(), Quaternion(q.x, q.y, q.z, -q.w).eulerAngles().y);
    }
}

TEST(QuaternionEuler, AxesTurnTheWayTheConventionSays) {
    // Yaw 90 turns forward into right.
    expectNear(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3::right(), 1e-5f);
    // Positive pitch takes the nose down.
    EXPECT_LT((Quaternion::euler(30, 0, 0) * Vector3::forward()).y, -0.49f);
    // Positive roll takes up toward left.
    EXPECT_LT((Quaternion::euler(0, 0, 30) * Vector3::up()).x, -0.49f);
    // right x up = forward
    expectNear(Vector3::cross(Vector3::right(), Vector3::up()), Vector3::forward(), 0.0f);
    // Composition order: roll first, then pitch, then yaw.
    const Quaternion composed = Quaternion::euler(20, 30, 40);
    const Quaternion byHand = Quaternion::angleAxis(30, Vector3::up()) * Quaternion::angleAxis(20, Vector3::right()) *
                              Quaternion::angleAxis(40, Vector3::forward());
    EXPECT_TRUE(composed == byHand);
}

TEST(QuaternionLook, ForwardPointsAlongTheDirectionWithWorldUp) {
    const Vector3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, 0.5f, 2}, {0, 1, 0}};
    for (Vector3 direction : directions) {
        const Quaternion look = Quaternion::lookRotation(direction);
        expectNear(look * Vector3::forward(), direction.normalized(), 1e-5f);
        // The right axis stays horizontal (world up) unless looking straight up.
        if (std::fabs(direction.normalized().y) < 0.99f) {
            EXPECT_NEAR((look * Vector3::right()).y, 0.0f, 1e-5f);
        }
    }
    EXPECT_TRUE(Quaternion::lookRotation(Vector3::zero()) == Quaternion::identity());
}

TEST(QuaternionOps, InverseSlerpAndAngle) {
    const Quaternion q = Quaternion::euler(12, 80, -30);
    EXPECT_TRUE(q * Quaternion::inverse(q) == Quaternion::identity());
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 90, 0)), 90.0f, 1e-3f);
    const Quaternion half = Quaternion::slerp(Quaternion::identity(), Quaternion::euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(half.eulerAngles().y, 45.0f, 1e-3f);
    // Factor clamped.
    EXPECT_TRUE(Quaternion::slerp(Quaternion::identity(), q, 2.0f) == q);
}

// At either end a slerp gives that end normalized, the far end taken in the near hemisphere, for
// turns near each other (the linear weights) and far apart (the arc's weights) alike.
TEST(QuaternionOps, SlerpEndsAreTheEnds) {
    const Quaternion from = Quaternion::euler(10, 20, 30);
    for (const float yaw : {0.5f, 60.0f, 170.0f, 250.0f}) {
        const Quaternion to = Quaternion::euler(10, 20 + yaw, 30);
        const Quaternion near = Quaternion::dot(from, to) < 0.0f ? Quaternion(-to.x, -to.y, -to.z, -to.w) : to;
        const Quaternion start = Quaternion::slerp(from, to, 0.0f);
        const Quaternion end = Quaternion::slerp(from, to, 1.0f);
        EXPECT_NEAR(Quaternion::dot(start, from.normalized()), 1.0f, 1e-6f) << yaw;
        EXPECT_NEAR(Quaternion::dot(end, near.normalized()), 1.0f, 1e-6f) << yaw;
        const Quaternion almostEnd = Quaternion::slerp(from, to, 0.999f);
        EXPECT_GT(Quaternion::dot(almostEnd, near.normalized()), 0.9999f) << yaw;
    }
}

}  // namespace
}  // namespace lanesplit
