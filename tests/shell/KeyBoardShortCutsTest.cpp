/*
 * Checks the keyboard shortcuts frame by frame against a small staged scene with two bikes. The
 * fixture loads that scene before each test, then a test picks the current bike, stages a crash,
 * sends key events through the input service and runs 0.02 s frames. Bike choices and key presses
 * are checked only after a frame has run, so the order is always change, frame, expectation.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/outside/PedalBikeCrash.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "shell/KeyBoardShortCuts.h"

namespace lanesplit {
namespace {

// Two bikes hanging still in the air (no gravity, no ground: only the shortcuts move them) and the
// shortcuts, in a registered scene so that R can reload it.
void buildPark(Engine& engine) {
    Scene& scene = engine.scene();
    for (const char* name : {"first bike", "second bike"}) {
        GameObject& bike = scene.createObject(name);
        // The first letter picks the place: "first bike" stands at x = 0 and "second bike" at x =
        // 5, both at height 2.
        bike.transform().setPosition({name[0] == 'f' ? 0.0f : 5.0f, 2.0f, 0.0f});
        bike.addComponent<Rigidbody>([](Rigidbody& body) { body.setUseGravity(false); });
        bike.addComponent<PedalBikeCrash>([](PedalBikeCrash& crash) { crash.crashAngle = 170.0f; });
    }
    scene.createObject("shortcuts").addComponent<KeyBoardShortCuts>();
}

// GoogleTest builds a new fixture for each test, so no engine, key state or crash flag carries
// over.
class KeyBoardShortCutsTest : public ::testing::Test {
protected:
    Engine engine;
    void SetUp() override {
        engine.scenes().add("park", 6, buildPark);
        // A fatal failure here skips the test body, which matters because the accessors below
        // dereference their lookups without a null check.
        ASSERT_TRUE(engine.loadSceneNow("park"));
    }
    // Looked up on every call rather than stored, since a reload replaces the scene's objects.
    KeyBoardShortCuts& keys() { return *engine.scene().findObjectOfType<KeyBoardShortCuts>(); }
    GameObject& bike(const char* name) { return *engine.scene().find(name); }
    PedalBikeCrash& crash(const char* name) { return *bike(name).getComponent<PedalBikeCrash>(); }
    Input& input() { return engine.service<Input>(); }
    // Spends two frames, one with the key down and one after its release, so the next tap counts
    // as a new press.
    void tap(KeyCode key) {
        input().pressKey(key);
        engine.runFrame(0.02f);
        input().releaseKey(key);
        engine.runFrame(0.02f);
    }
    // The bike lying on its left side, turned to a heading of 30 degrees, moving.
    void knockOver(const char* name) {
        bike(name).transform().setRotation(Quaternion::euler(0.0f, 30.0f, 80.0f));
        bike(name).getComponent<Rigidbody>()->setVelocity({1.0f, 0.0f, 2.0f});
        // The flag is set by hand; the roll of 80 degrees is well below the crashAngle of 170
        // given in buildPark.
        crash(name).isCrashed = true;
    }
};

TEST_F(KeyBoardShortCutsTest, TheCursorIsFreeUntilABikeIsKnownThenLocked) {
    // Starts from the opposite state, so that None afterwards must come from the frame.
    input().setCursorLockMode(CursorLockMode::Locked);
    engine.runFrame(0.02f);
    EXPECT_EQ(input().cursorLockMode(), CursorLockMode::None);
    EXPECT_EQ(keys().sceneName, "park");
    keys().currentBike = &bike("first bike").transform();
    engine.runFrame(0.02f);
    EXPECT_EQ(input().cursorLockMode(), CursorLockMode::Locked);
    EXPECT_EQ(keys().crashScript.get(), &crash("first bike"));
    EXPECT_EQ(keys().bikeRB.get(), bike("first bike").getComponent<Rigidbody>());
}

TEST_F(KeyBoardShortCutsTest, FStandsACrashedBikeUpWhereItLiesAndDoesNothingOtherwise) {
    keys().currentBike = &bike("first bike").transform();
    engine.runFrame(0.02f);
    const Vector3 start = bike("first bike").transform().position();
    tap(KeyCode::F);  // not crashed: nothing changes
    EXPECT_EQ(bike("first bike").transform().position(), start);

    knockOver("first bike");
    const Vector3 lying = bike("first bike").transform().position();
    // The key stays down here instead of using tap, so the pose is read right after the frame that
    // handles the press.
    input().pressKey(KeyCode::F);
    engine.runFrame(0.02f);
    const Transform& t = bike("first bike").transform();
    EXPECT_NEAR(t.position().y, lying.y + 1.0f, 1e-3f);
    // At 1 unit/s along x, a 0.02 s step covers 0.02, inside the 0.05 tolerance.
    EXPECT_NEAR(t.position().x, lying.x, 0.05f);                      // moved on by at most one step before the key
    EXPECT_NEAR(t.eulerAngles().y, 30.0f, 1e-2f);                     // heading kept
    EXPECT_NEAR(Vector3::angle(t.up(), Vector3::up()), 0.0f, 1e-2f);  // upright
    EXPECT_FALSE(crash("first bike").isCrashed);
    const Vector3 stood = t.position();
    input().releaseKey(KeyCode::F);
    engine.runFrame(0.02f);
    EXPECT_EQ(bike("first bike").getComponent<Rigidbody>()->velocity(), Vector3::zero());  // at rest
    EXPECT_EQ(t.position(), stood);
    tap(KeyCode::F);  // a second F before the next crash does nothing
    EXPECT_EQ(t.position(), stood);
}

TEST_F(KeyBoardShortCutsTest, AfterTheBikeChangesFRecoversTheNewBikeNotTheFirst) {
    keys().currentBike = &bike("first bike").transform();
    engine.runFrame(0.02f);
    keys().currentBike = &bike("second bike").transform();
    engine.runFrame(0.02f);
    EXPECT_EQ(keys().crashScript.get(), &crash("second bike"));
    // Both bikes are crashed and moving, so only the choice of current bike can explain a
    // different outcome.
    knockOver("first bike");
    knockOver("second bike");
    tap(KeyCode::F);
    EXPECT_TRUE(crash("first bike").isCrashed);  // the bike no longer ridden is left alone
    EXPECT_FALSE(crash("second bike").isCrashed);
    EXPECT_EQ(bike("second bike").getComponent<Rigidbody>()->velocity(), Vector3::zero());
    EXPECT_NE(bike("first bike").getComponent<Rigidbody>()->velocity(), Vector3::zero());
}

TEST_F(KeyBoardShortCutsTest, RReloadsTheSceneThatWasActiveAtTheStart) {
    engine.runFrame(0.02f);
    // The rename marks the old objects: finding "first bike" again proves that the scene was
    // rebuilt.
    bike("first bike").setName("moved away");
    tap(KeyCode::R);
    EXPECT_EQ(engine.activeSceneName(), "park");
    EXPECT_NE(engine.scene().find("first bike"), nullptr);  // a fresh copy of the scene
    EXPECT_EQ(engine.scene().find("moved away"), nullptr);
}

}  // namespace
}  // namespace lanesplit
