#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/DecalMesh.h"
#include "platform/render/DecalRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "rider/BikeSkid.h"
#include "rider/EffectsStage.h"
#include "rider/SkidMarksDestr.h"

namespace lanesplit {
namespace {

constexpr float kStep = 0.02f;  // s, the fixed step

class BikeSkidTest : public ::testing::Test, public EffectsStage {
protected:
    Material rubber{"skid rubber", Color(0.05f, 0.05f, 0.05f, 0.8f)};
    // The template waits under an inactive holder, so it neither fades nor ends itself.
    GameObject& holder = engine.scene().createObject("templates");
    GameObject& decal = makeTemplate();
    BikeSkid& skid = root.addComponent<BikeSkid>([this](BikeSkid& s) { s.skidMarkDecal = &decal.transform(); });

    GameObject& makeTemplate() {
        holder.setActive(false);
        GameObject& t = engine.scene().createObject("skidmark", &holder.transform());
        t.addComponent<MeshRenderer>().setSharedMaterial(&rubber);
        t.addComponent<DecalMesh>([](DecalMesh& d) {
            d.width = 0.12f;   // m
            d.length = 0.35f;  // m
        });
        t.addComponent<SkidMarksDestr>();
        return t;
    }

    BikeSkidTest() {
        bike.bikeSpeed = 36.0f;  // km/h: 10 m/s
        rear.sidewaysFriction.stiffness = 1.0f;
        frame();  // the skid layer finds the bike
    }

    // Active marks, in creation order.
    std::vector<GameObject*> marks() {
        std::vector<GameObject*> found;
        for (const auto& o : engine.scene().objects()) {
            if (o.get() != &decal && o->name() == decal.name() + "(Clone)" && o->activeSelf()) found.push_back(o.get());
        }
        return found;
    }
    // One physics step of the skid layer with the rear wheel sliding at `z` along the road.
    void rearSkidAt(float z) {
        rear.sidewaysFriction.stiffness = 0.3f;
        ground(rear, {0.0f, 0.0f, z});
        skid.fixedUpdate();
    }
};

TEST_F(BikeSkidTest, MarksFollowTheWheelOnePerStepFacingThePreviousOne) {
    const float spacing = 10.0f * kStep;  // m a 10 m/s slide moves in a step
    rearSkidAt(0.0f);
    EXPECT_TRUE(marks().empty());  // the first skid step keeps only the position
    EXPECT_EQ(skid.lastSkidMarkPos, Vector3(0.0f, 0.02f, 0.0f));
    for (int i = 1; i <= 5; ++i) rearSkidAt(spacing * float(i));
    const std::vector<GameObject*> laid = marks();
    ASSERT_EQ(laid.size(), 5u);
    for (std::size_t i = 0; i < laid.size(); ++i) {
        const Transform& t = laid[i]->transform();
        EXPECT_NEAR(t.position().z, spacing * float(i + 1), 1e-5f);
        EXPECT_NEAR(t.position().y, 0.02f, 1e-6f);                               // raised off the road
        EXPECT_NEAR(Vector3::angle(t.forward(), Vector3::back()), 0.0f, 0.05f);  // faces the mark behind it
        EXPECT_EQ(t.localScale(), Vector3::one());
        EXPECT_EQ(laid[i]->transform().parent(), nullptr);  // a root object
    }
    EXPECT_EQ(skid.marksLaid(), 5);
}

TEST_F(BikeSkidTest, OnlyASkiddingWheelOnTheGroundAboveWalkingPaceMarks) {
    rearSkidAt(-1.0f);  // a first position, so every case below could place a mark
    struct Case {
        float rearStiffness;
        float frontTorque;  // N m
        float speed;        // km/h
        bool rearGrounded, frontGrounded;
        int marks;
        float scale;  // of the last mark
        const char* what;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 36.0f, true, true, 0, 0.0f, "rear stiffness exactly 0.5"},
        {0.3f, 0.0f, 1.0f, true, true, 0, 0.0f, "speed exactly 1 km/h"},
        {0.3f, 0.0f, 36.0f, false, true, 0, 0.0f, "rear wheel in the air"},
        {0.3f, 0.0f, 36.0f, true, true, 1, 1.0f, "rear slide: a full-size mark"},
        {1.0f, kFrontBrakePower, 36.0f, true, true, 1, 0.6f, "front lock at exactly the brake power: 0.6 size"},
        {1.0f, kFrontBrakePower, 36.0f, true, false, 0, 0.0f, "front locked in the air"},
        {0.3f, kFrontBrakePower, 36.0f, true, true, 2, 0.6f, "both: rear first, then front"},
    };
    float z = 0.0f;
    for (const Case& c : cases) {
        z += 1.0f;
        const long long before = skid.marksLaid();
        const Vector3 lastBefore = skid.lastSkidMarkPos;
        rear.sidewaysFriction.stiffness = c.rearStiffness;
        front.brakeTorque = c.frontTorque;
        bike.bikeSpeed = c.speed;
        if (c.rearGrounded) ground(rear, {0.0f, 0.0f, z});
        else lift(rear);
        if (c.frontGrounded) ground(front, {0.0f, 0.0f, z + 1.9f});
        else lift(front);
        skid.fixedUpdate();
        EXPECT_EQ(skid.marksLaid() - before, c.marks) << c.what;
        if (c.marks == 0) {
            EXPECT_EQ(skid.lastSkidMarkPos, lastBefore) << c.what;
        }
        if (c.marks > 0) {
            EXPECT_FLOAT_EQ(marks().back()->transform().localScale().x, c.scale) << c.what;
        }
    }
    // In the step with both wheels the front mark faces the rear mark just placed.
    const std::vector<GameObject*> laid = marks();
    ASSERT_GE(laid.size(), 2u);
    const Vector3 rearMark = laid[laid.size() - 2]->transform().position();
    const Transform& frontMark = laid.back()->transform();
    EXPECT_NEAR(Vector3::angle(frontMark.forward(), rearMark - frontMark.position()), 0.0f, 0.05f);
}

TEST_F(BikeSkidTest, MarksFadeOnTheirOwnMaterialAndEndAfterTheirLifetime) {
    rearSkidAt(0.0f);
    rearSkidAt(0.2f);
    rearSkidAt(0.4f);
    rear.sidewaysFriction.stiffness = 1.0f;  // the skid ends
    frame();                                 // the marks' first frame: they take their material copies
    const std::vector<GameObject*> laid = marks();
    ASSERT_EQ(laid.size(), 2u);
    SkidMarksDestr& first = *laid[0]->getComponent<SkidMarksDestr>();
    ASSERT_TRUE(first.skidMat);
    EXPECT_NE(first.skidMat.get(), &rubber);  // its own copy
    EXPECT_NE(first.skidMat.get(), laid[1]->getComponent<SkidMarksDestr>()->skidMat.get());
    const float alpha = first.skidMat->color.a;
    EXPECT_NEAR(alpha, 0.8f - 0.001f, 1e-6f);  // faded once in that frame

    for (int i = 0; i < 60; ++i) frame();
    EXPECT_NEAR(first.skidMat->color.a, alpha - 60 * 0.001f, 1e-4f);  // per frame, not per second
    EXPECT_FLOAT_EQ(rubber.color.a, 0.8f);                            // the template's material is untouched
    const std::vector<DecalQuad>& quads = engine.service<DecalRenderer>().quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].color.a, first.skidMat->color.a, 1e-6f);  // the drawn decal fades with it

    run(1.5f);
    EXPECT_EQ(marks().size(), 2u);  // 2.5 s: still there
    run(0.6f);
    EXPECT_TRUE(marks().empty());  // past 3 s: gone from the road
    EXPECT_TRUE(engine.service<DecalRenderer>().quads().empty());
}

TEST_F(BikeSkidTest, ALongSkidReusesItsMarksWithTheirFirstColour) {
    // 10 s of sliding at 10 m/s, the skid layer marking in every physics step (50 a second);
    // marks live 3 s.
    rear.sidewaysFriction.stiffness = 0.3f;
    std::size_t kept = 0;
    for (int frameIndex = 0; frameIndex < 600; ++frameIndex) {
        ground(rear, {0.0f, 0.0f, 10.0f * float(engine.time().frameTime())});
        frame();
        if (frameIndex == 300) kept = skid.marksKept();
    }
    EXPECT_GE(skid.marksLaid(), 495);
    EXPECT_EQ(skid.marksKept(), kept);  // after the first lifetime no new copies
    EXPECT_LE(skid.marksKept(), 3u * 50u + 5u);
    // The newest mark, a reused one, starts again from the template's colour.
    GameObject* newest = nullptr;
    for (GameObject* mark : marks()) {
        if (!newest || mark->transform().position().z > newest->transform().position().z) newest = mark;
    }
    ASSERT_NE(newest, nullptr);
    EXPECT_GT(newest->getComponent<SkidMarksDestr>()->skidMat->color.a, 0.79f);
}

TEST_F(BikeSkidTest, AFullRingTakesTheOldestMarkEarly) {
    skid.maxMarks = 4;
    for (int i = 0; i <= 10; ++i) rearSkidAt(0.2f * float(i));
    frame();
    EXPECT_EQ(skid.marksKept(), 4u);
    const std::vector<GameObject*> laid = marks();
    ASSERT_EQ(laid.size(), 4u);
    float newest = 0.0f;
    for (GameObject* mark : laid) newest = std::max(newest, mark->transform().position().z);
    EXPECT_NEAR(newest, 2.0f, 1e-5f);
}

}  // namespace
}  // namespace lanesplit

namespace lanesplit {
namespace {

// A mark copied straight from the template (not kept by a skid layer) is destroyed at the end of
// its lifetime, counted in scaled time, however visible it still is.
TEST_F(BikeSkidTest, APlainCopyIsDestroyedAfterItsLifetimeInScaledTime) {
    engine.time().setTimeScale(0.5f);
    GameObject& copy = engine.scene().instantiate(decal, Vector3::zero(), Quaternion::identity());
    Ref<GameObject> watched(&copy);
    run(2.9f);  // s of scaled time, 5.8 s of frames
    ASSERT_TRUE(watched);
    EXPECT_GT(watched->getComponent<SkidMarksDestr>()->skidMat->color.a, 0.4f);  // still plainly there
    run(0.15f);
    EXPECT_FALSE(watched);
}

}  // namespace
}  // namespace lanesplit
