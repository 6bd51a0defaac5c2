#include <gtest/gtest.h>

#include <cmath>

#include "EventLog.h"
#include "PhysicsScene.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"

namespace lanesplit::test {
namespace {

// A 1 m bar hanging from a pivot in the world, pushed sideways.
template <class JointType>
struct Pendulum {
    PhysicsScene world;
    GameObject* bar = nullptr;
    JointType* joint = nullptr;
    Vector3 pivot{0.0f, 5.0f, 0.0f};

    Pendulum() {
        bar = &world.box("Bar", Vector3(0.0f, 4.5f, 0.0f), Vector3(0.1f, 1.0f, 0.1f), 1.0f);
        joint = &bar->addComponent<JointType>([](JointType& j) {
            j.anchor = Vector3(0.0f, 0.5f, 0.0f);
            j.axis = Vector3(1.0f, 0.0f, 0.0f);
        });
    }
    // Distance of the bar's anchor from the pivot.
    float drift() const { return Vector3::distance(bar->transform().transformPoint(Vector3(0.0f, 0.5f, 0.0f)), pivot); }
};

TEST(HingeJoint, SwingsAboutItsAxisOnly) {
    Pendulum<HingeJoint> pendulum;
    pendulum.bar->getComponent<Rigidbody>()->addForce(Vector3(1.0f, 0.0f, 2.0f), ForceMode::VelocityChange);
    float worstDrift = 0.0f;
    float largestSwing = 0.0f;
    for (int step = 0; step < 100; ++step) {
        pendulum.world.steps(1);
        worstDrift = std::max(worstDrift, pendulum.drift());
        largestSwing = std::max(largestSwing, std::fabs(pendulum.bar->transform().up().z));
        // The bar stays in the plane across the hinge axis.
        EXPECT_NEAR(pendulum.bar->transform().up().x, 0.0f, 0.02f);
    }
    EXPECT_LT(worstDrift, 0.02f);
    EXPECT_GT(largestSwing, 0.3f);
}

TEST(HingeJoint, LimitsHoldTheSwing) {
    Pendulum<HingeJoint> pendulum;
    pendulum.joint->useLimits = true;
    pendulum.joint->limits = JointLimits{-10.0f, 10.0f};
    pendulum.bar->getComponent<Rigidbody>()->addForce(Vector3(0.0f, 0.0f, 3.0f), ForceMode::VelocityChange);
    float largest = 0.0f;
    for (int step = 0; step < 100; ++step) {
        pendulum.world.steps(1);
        largest = std::max(largest, Vector3::angle(pendulum.bar->transform().up(), Vector3::up()));
    }
    EXPECT_LT(largest, 15.0f);
}

TEST(ConeTwistJoint, KeepsThePivot) {
    Pendulum<ConeTwistJoint> pendulum;
    pendulum.joint->axis = Vector3(0.0f, -1.0f, 0.0f);
    pendulum.joint->swingAxis = Vector3(1.0f, 0.0f, 0.0f);
    pendulum.bar->getComponent<Rigidbody>()->addForce(Vector3(1.0f, 0.0f, 1.0f), ForceMode::VelocityChange);
    float worstDrift = 0.0f;
    for (int step = 0; step < 100; ++step) {
        pendulum.world.steps(1);
        worstDrift = std::max(worstDrift, pendulum.drift());
    }
    EXPECT_LT(worstDrift, 0.02f);
}

// Two bones held together: they fall as one and never collide with each other.
TEST(FixedJoint, HoldsTwoBodiesTogetherWithoutContact) {
    PhysicsScene world;
    world.ground();
    GameObject& upper = world.box("Upper", Vector3(0.0f, 3.0f, 0.0f), Vector3(0.4f, 0.6f, 0.4f), 2.0f);
    GameObject& lower = world.box("Lower", Vector3(0.0f, 2.5f, 0.0f), Vector3(0.4f, 0.6f, 0.4f), 2.0f);
    EventLog& log = upper.addComponent<EventLog>();
    upper.addComponent<FixedJoint>([&](FixedJoint& j) { j.connectedBody = lower.getComponent<Rigidbody>(); });
    lower.getComponent<Rigidbody>()->addTorque(Vector3(0.0f, 0.0f, 2.0f), ForceMode::VelocityChange);
    world.seconds(3.0f);
    const Vector3 offset = lower.transform().inverseTransformPoint(upper.transform().position());
    EXPECT_NEAR(offset.y, 0.5f, 0.02f);
    EXPECT_NEAR(offset.x, 0.0f, 0.02f);
    EXPECT_LT(Quaternion::angle(upper.transform().rotation(), lower.transform().rotation()), 2.0f);
    EXPECT_EQ(log.count("collisionEnter Lower"), 0);
}

}  // namespace
}  // namespace lanesplit::test
