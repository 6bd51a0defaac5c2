#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "platform/scene/Transform.h"
#include "traffic/TrafficStage.h"

namespace lanesplit::test {
namespace {

// Horizontal distance from a point to a polyline through the points (closed when `loop`), m.
float distanceToPolyline(Vector3 p, const std::vector<Vector3>& points, bool loop) {
    float best = INFINITY;
    const std::size_t segments = loop ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const Vector3 a{points[i].x, 0.0f, points[i].z};
        const Vector3 b{points[(i + 1) % points.size()].x, 0.0f, points[(i + 1) % points.size()].z};
        const Vector3 q{p.x, 0.0f, p.z};
        const Vector3 ab = b - a;
        const float t = std::clamp(Vector3::dot(q - a, ab) / ab.sqrMagnitude(), 0.0f, 1.0f);
        best = std::min(best, (q - (a + ab * t)).magnitude());
    }
    return best;
}

// The car's state every step stays finite and upright.
void expectSound(const StagedCar& car) {
    ASSERT_TRUE(car.position().isFinite());
    ASSERT_TRUE(car.body->velocity().isFinite());
    ASSERT_TRUE(std::isfinite(car.driver->targetangle));
    ASSERT_GT(car.root->transform().up().y, 0.95f) << "the car tipped";
}

TEST(ESVehicleAIDrive, FollowsANodeLoop) {
    TrafficStage stage;
    stage.ground();
    // Gentle enough that neither the target nor the node after it lies over 20 degrees off.
    constexpr float kRadius = 200.0f;  // m
    constexpr int kNodes = 40;
    std::vector<Vector3> points;
    for (int i = 0; i < kNodes; ++i) {
        const float a = 2.0f * 3.14159265f * i / kNodes;
        points.push_back({kRadius * std::sin(a), 0.0f, kRadius * std::cos(a) - kRadius});
    }
    const std::vector<Transform*> nodes = stage.chain(points, true);
    // On the loop at its first node, heading along it (+x is the way round from the first node).
    StagedCar car = stage.car({0.0f, 0.5f, 0.0f}, 90.0f);
    car.driver->TargetNode = nodes[1];
    stage.begin();

    std::set<Transform*> targeted;
    float farthest = 0.0f, fastest = 0.0f;
    for (int step = 0; step < 5000; ++step) {  // 100 s, more than a lap (76 s at cruise)
        stage.steps(1);
        expectSound(car);
        targeted.insert(car.driver->TargetNode.get());
        farthest = std::max(farthest, distanceToPolyline(car.position(), points, true));
        if (step > 500) {
            fastest = std::max(fastest, car.driver->currentspeed);
            ASSERT_LE(car.driver->currentspeed, TrafficStage::kCruise + 1.0f);
        }
    }
    EXPECT_EQ(targeted.size(), static_cast<std::size_t>(kNodes));
    EXPECT_LT(farthest, 3.0f);
    EXPECT_GT(fastest, TrafficStage::kCruise - 2.0f);
    EXPECT_TRUE(car.root->activeSelf());
}

TEST(ESVehicleAIDrive, SlowsForASharpBendAndSpeedsUpAfterIt) {
    TrafficStage stage;
    stage.ground();
    std::vector<Vector3> points;
    for (int i = 0; i <= 12; ++i) points.push_back({0.0f, 0.0f, 25.0f * i});    // 300 m north
    for (int i = 1; i <= 12; ++i) points.push_back({25.0f * i, 0.0f, 300.0f});  // then 300 m east
    const std::vector<Transform*> nodes = stage.chain(points);
    StagedCar car = stage.car({0.0f, 0.5f, 0.0f});
    car.driver->TargetNode = nodes[1];
    stage.begin();

    float fastestBefore = 0.0f, fastestAtCorner = 0.0f, fastestAfter = 0.0f, farthest = 0.0f;
    bool cut = false;
    for (int step = 0; step < 6000 && car.root->activeSelf(); ++step) {
        stage.steps(1);
        expectSound(car);
        const Vector3 p = car.position();
        const float speed = car.driver->currentspeed;
        const float toCorner = (p - Vector3{0.0f, p.y, 300.0f}).magnitude();
        // Nodes count as reached 20.5 m early, so the car turns early and cuts the corner (by up to
        // 10 m here); away from it the car keeps to its lane.
        if (toCorner > 50.0f) farthest = std::max(farthest, distanceToPolyline(p, points, false));
        cut = cut || car.driver->topspeed == car.driver->CautiosSpeed;
        if (p.z < 240.0f) fastestBefore = std::max(fastestBefore, speed);
        if (toCorner < 8.0f) fastestAtCorner = std::max(fastestAtCorner, speed);
        if (p.x > 150.0f) fastestAfter = std::max(fastestAfter, speed);
    }
    EXPECT_GT(fastestBefore, TrafficStage::kCruise - 2.0f);
    EXPECT_TRUE(cut);
    // Through the corner the car runs near CautiosSpeed (15 units, 4.2 m/s), a quarter of its cruise.
    EXPECT_LT(fastestAtCorner, 20.0f);
    EXPECT_GT(fastestAfter, TrafficStage::kCruise - 2.0f);
    EXPECT_LT(farthest, 3.0f);
    // The chain ends: the car took itself out of play at the last node.
    EXPECT_FALSE(car.root->activeSelf());
    EXPECT_EQ(car.driver->removalsAtEnd(), 1);
    EXPECT_LT((car.position() - points.back()).magnitude(), 6.0f);
}

TEST(ESVehicleAIDrive, StopsBeforeTheBikeInItsSensorAndDrivesOnWhenItLeaves) {
    TrafficStage stage;
    stage.ground();
    std::vector<Vector3> points;
    for (int i = 0; i <= 24; ++i) points.push_back({0.0f, 0.0f, 25.0f * i});
    const std::vector<Transform*> nodes = stage.chain(points);
    constexpr float kBikeZ = 150.0f;  // m, the bike stands in the lane
    GameObject& bike = stage.bike({0.0f, 0.0f, kBikeZ});
    StagedCar car = stage.car({0.0f, 0.5f, 0.0f});
    car.driver->TargetNode = nodes[1];
    stage.begin();
    ASSERT_EQ(car.driver->player.get(), &bike.transform());

    float fastest = 0.0f;
    int stoppedSteps = 0;
    for (int step = 0; step < 1500 && stoppedSteps < 150; ++step) {  // until 3 s at rest
        stage.steps(1);
        expectSound(car);
        fastest = std::max(fastest, car.driver->currentspeed);
        // At rest: held by the driver's hard stop, which cuts the velocity to zero every step.
        stoppedSteps = car.body->velocity().magnitude() < 0.005f ? stoppedSteps + 1 : 0;
    }
    ASSERT_EQ(stoppedSteps, 150) << "the car never came to rest";
    EXPECT_GT(fastest, TrafficStage::kCruise - 2.0f);
    const float gap = (kBikeZ - 0.9f) - (car.position().z + TrafficStage::kHalfLength);
    EXPECT_GT(gap, 1.0f) << "stopped too close to the bike";
    EXPECT_LT(gap, TrafficStage::kSensorReach);
    EXPECT_EQ(car.driver->collisionsWithPlayer(), 0);
    EXPECT_TRUE(car.driver->TriggerObjectBraking);
    EXPECT_GT(car.brakeLight->intensity, 0.7f);

    // The rider pulls off to the side, out of the sensor: once the limit is restored the car drives
    // on past the bike's old place.
    bike.transform().setPosition({30.0f, 0.0f, kBikeZ});
    stage.steps(2);
    EXPECT_FALSE(car.driver->TriggerObjectBraking);
    EXPECT_FLOAT_EQ(car.body->drag(), 0.0f);
    stage.seconds(10.0f);
    EXPECT_GT(car.position().z, kBikeZ + 20.0f);
    EXPECT_GT(car.driver->currentspeed, TrafficStage::kCruise - 2.0f);
    EXPECT_LT(car.brakeLight->intensity, 0.05f);
}

// What the driver's hard stop does to a car rolling at its cruise: the velocity cut to zero before
// every physics step, the brakes full on. The car stays where it stopped, level on its springs
// (with the velocity-based tyre deflection it crept on at 0.016 m/s, nose up 0.3 degrees).
TEST(ESVehicleAIDrive, ACarHeldAtZeroVelocityStaysPut) {
    TrafficStage stage;
    stage.ground();
    StagedCar car = stage.car({0.0f, 0.5f, 0.0f});
    car.driver->setEnabled(false);  // the test holds the car itself
    stage.begin();
    stage.seconds(1.0f);
    car.body->setVelocity({0.0f, 0.0f, 16.6f});                            // m/s
    stage.seconds(1.0f);                                                   // rolling
    for (WheelCollider* wheel : car.front) wheel->brakeTorque = 50000.0f;  // N m
    for (WheelCollider* wheel : car.rear) wheel->brakeTorque = 50000.0f;   // N m
    const auto pitch = [&] {
        const float x = car.root->transform().eulerAngles().x;
        return std::fabs(x > 180.0f ? x - 360.0f : x);
    };
    const Vector3 start = car.position();
    for (int step = 0; step < 500; ++step) {  // 10 s
        car.body->setVelocity(Vector3::zero());
        stage.steps(1);
    }
    EXPECT_LT((car.position() - start).magnitude() / 10.0f, 0.005f);  // m/s on average
    EXPECT_LT(pitch(), 0.2f);                                         // degrees
}

}  // namespace
}  // namespace lanesplit::test
