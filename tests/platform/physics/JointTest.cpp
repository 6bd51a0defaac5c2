#include <gtest/gtest.h>

#include <algorithm>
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

// A light bar hung from a heavy block by a ball joint, both falling freely, and the bar yanked
// sideways for a few steps: the solver lets the pivots part; projection puts the bar back within
// its distance after every step (the block stays where the solver left it), and a larger error
// reduction closes what the solver leaves sooner.
TEST(Joint, ProjectionAndErrorReductionHoldAYankedChainTogether) {
    struct Case {
        const char* name;
        bool projection;
        float errorReduction;
    };
    const Case cases[] = {{"solver alone", false, 0.0f}, {"projected", true, 0.0f}, {"error reduction", false, 0.9f}};
    float solverAloneSettled = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene world;
        GameObject& block = world.box("Block", Vector3(0.0f, 5.0f, 0.0f), Vector3(0.4f, 0.4f, 0.4f), 20.0f);
        GameObject& bar = world.box("Bar", Vector3(0.0f, 4.3f, 0.0f), Vector3(0.1f, 1.0f, 0.1f), 0.5f);
        bar.addComponent<ConeTwistJoint>([&](ConeTwistJoint& j) {
            j.connectedBody = block.getComponent<Rigidbody>();
            j.anchor = Vector3(0.0f, 0.5f, 0.0f);
            j.axis = Vector3(0.0f, -1.0f, 0.0f);
            j.enableProjection = c.projection;
            j.projectionDistance = 0.01f;
            j.errorReduction = c.errorReduction;
        });
        auto gap = [&] {
            return Vector3::distance(bar.transform().transformPoint(Vector3(0.0f, 0.5f, 0.0f)),
                                     block.transform().transformPoint(Vector3(0.0f, -0.2f, 0.0f)));
        };
        world.steps(1);
        float worst = 0.0f;
        for (int step = 0; step < 5; ++step) {
            bar.getComponent<Rigidbody>()->addForce(Vector3(0.0f, 0.0f, 40.0f), ForceMode::VelocityChange);
            world.steps(1);
            worst = std::max(worst, gap());
        }
        world.steps(10);
        const float settled = gap();
        if (!c.projection && c.errorReduction == 0.0f) {
            solverAloneSettled = settled;
            EXPECT_GT(worst, 0.05f);  // the yank does part the solver's joint
        } else if (c.projection) {
            EXPECT_LT(worst, 0.0101f);  // the solver alone parts it by 0.3 m
        } else {
            EXPECT_LT(settled, 0.75f * solverAloneSettled);  // measured: about half
        }
        EXPECT_TRUE(bar.transform().position().isFinite());
    }
}

}  // namespace
}  // namespace lanesplit::test
