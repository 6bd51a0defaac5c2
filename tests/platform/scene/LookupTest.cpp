/*
 * Pins down how the scene layer finds and places objects, each test building its own Engine so
 * that no state carries over. Small component classes give the lookups something to match: by
 * name, tag, type, parent or child, and through the engine's singleton slot. The transform test
 * carries one parent and child through a chain of poses, so each step there depends on the ones
 * before it. The last test swaps scenes through a frame, since a requested load takes effect only
 * when that frame ends.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

class Marker : public ComponentOf<Marker> {
public:
    // Nothing here undoes the registration, so the clearing that the singleton test expects has to
    // come from the platform.
    void awake() override { engine().registerSingleton(*this); }
};

class Other : public ComponentOf<Other> {};

// A family for lookups by type: a base that is no ComponentOf, a ComponentOf on it, one on that,
// and a class derived without a ComponentOf of its own.
class Part : public Component {};
class Wheel : public ComponentOf<Wheel, Part> {};
class SteeredWheel : public ComponentOf<SteeredWheel, Wheel> {};
class SpareWheel : public Wheel {};

// Compares with an absolute tolerance per axis, as turns by 90 degrees leave rounding errors. A
// failure is reported at these lines, not at the caller's.
void expectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Lookup, ByNameTagAndTypeSeeActiveObjectsOnly) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& hidden = scene.createObject("car");
    // The inactive object is the older one, so a search that took the first match regardless of
    // state would return it and fail.
    hidden.setActive(false);
    GameObject& shown = scene.createObject("car");
    shown.setTag("Player");
    hidden.setTag("Player");
    shown.addComponent<Other>();
    hidden.addComponent<Other>();
    EXPECT_EQ(scene.find("car"), &shown);
    EXPECT_EQ(scene.find("nothing"), nullptr);
    EXPECT_EQ(scene.findWithTag("Player"), &shown);
    EXPECT_EQ(scene.findGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(scene.findObjectsOfType<Other>().size(), 1u);
    // The search upward starts at the object itself, before its parents.
    EXPECT_EQ(shown.getComponentInParent<Other>(), shown.getComponent<Other>());
    GameObject& child = scene.createObject("child", &shown.transform());
    EXPECT_EQ(child.getComponentInParent<Other>(), shown.getComponent<Other>());
    // Two transforms: the object's own and the child's.
    EXPECT_EQ(shown.getComponentsInChildren<Transform>().size(), 2u);
}

TEST(Lookup, ByTypeFindsTheClassAndWhatDerivesFromItOnly) {
    Engine engine;
    GameObject& car = engine.scene().createObject("car");
    Other& other = car.addComponent<Other>();
    Wheel& wheel = car.addComponent<Wheel>();
    SteeredWheel& steered = car.addComponent<SteeredWheel>();
    SpareWheel& spare = car.addComponent<SpareWheel>();
    EXPECT_EQ(car.getComponent<Other>(), &other);
    EXPECT_EQ(car.getComponent<const Other>(), &other);
    // All three wheels are Parts; the single lookup returns the one added first.
    EXPECT_EQ(car.getComponent<Part>(), &wheel);
    EXPECT_EQ(car.getComponent<Wheel>(), &wheel);
    EXPECT_EQ(car.getComponent<SteeredWheel>(), &steered);
    EXPECT_EQ(car.getComponent<SpareWheel>(), &spare);
    EXPECT_EQ(car.getComponent<Marker>(), nullptr);
    // Matches come in the order they were added, derived classes included.
    EXPECT_EQ(car.getComponents<Wheel>(), (std::vector<Wheel*>{&wheel, &steered, &spare}));
    EXPECT_EQ(car.getComponents<Part>().size(), 3u);
    EXPECT_EQ(car.getComponents<SteeredWheel>(), std::vector<SteeredWheel*>{&steered});
    EXPECT_EQ(engine.scene().findObjectsOfType<SpareWheel>(), std::vector<SpareWheel*>{&spare});
}

TEST(Lookup, SingletonsRegisterWhenCreatedAndClearWhenDestroyed) {
    Engine engine;
    EXPECT_EQ(engine.singleton<Marker>(), nullptr);
    GameObject& holder = engine.scene().createObject("director");
    Marker& marker = holder.addComponent<Marker>();
    EXPECT_EQ(engine.singleton<Marker>(), &marker);
    engine.scene().destroy(holder);
    // A frame of zero length runs the engine's end-of-frame work without advancing time.
    engine.runFrame(0.0f);
    EXPECT_EQ(engine.singleton<Marker>(), nullptr);
}

TEST(Transform, WorldAndLocalOperationsAgree) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& parent = scene.createObject("parent");
    parent.transform().setPosition({1, 2, 3});
    parent.transform().setRotation(Quaternion::euler(0, 90, 0));
    parent.transform().setLocalScale({2, 2, 2});
    GameObject& child = scene.createObject("child", &parent.transform());
    child.transform().setLocalPosition({0, 0, 1});
    // One unit forward of a parent turned right and scaled 2 is two units along +x.
    expectNear(child.transform().position(), {3, 2, 3});
    expectNear(child.transform().forward(), {1, 0, 0});
    // The world offset (2, 0, 0) turns back to (0, 0, 2), and dividing by the scale 2 gives (0, 0,
    // 1).
    expectNear(parent.transform().inverseTransformPoint(child.transform().position()), {0, 0, 1});
    child.transform().setPosition({1, 2, 5});
    // The child is now (0, 0, 2) from its parent. World +z is the turned parent's left, so halved
    // by the scale this is -1 on local x.
    expectNear(child.transform().localPosition(), {-1, 0, 0});
    // Re-parenting keeps the world pose when asked, the local pose otherwise.
    child.transform().setParent(nullptr, true);
    expectNear(child.transform().position(), {1, 2, 5});
    child.transform().setParent(&parent.transform(), false);
    // As a root its local position was its world position, (1, 2, 5). Those numbers stay, now read
    // in the parent's space, so the child moves in the world.
    expectNear(child.transform().localPosition(), {1, 2, 5});
    EXPECT_EQ(&child.transform().root(), &parent.transform());
    // Rotations in own and world axes.
    GameObject& spinner = scene.createObject("spinner");
    spinner.transform().rotate({0, 90, 0});
    spinner.transform().rotate({30, 0, 0});  // own axes: pitches about its turned right axis
    // About the world x axis, the second turn would only roll the spinner around its forward, now
    // +x, and leave the pitch at 0.
    EXPECT_NEAR(spinner.transform().eulerAngles().x, 30.0f, 1e-3f);
    EXPECT_NEAR(spinner.transform().eulerAngles().y, 90.0f, 1e-3f);
    spinner.transform().lookAt(Vector3{0, 0, -10});
    expectNear(spinner.transform().forward(), {0, 0, -1});
}

TEST(SceneLoading, ByNameAndIndexKeepsPersistentObjects) {
    Engine engine;
    engine.scenes().add("garage", 0, [](Engine& e) { e.scene().createObject("stand"); });
    engine.scenes().add("road", 1, [](Engine& e) { e.scene().createObject("tile"); });
    // The free index 5 does not help: the repeated name alone gets the scene refused.
    EXPECT_FALSE(engine.scenes().add("road", 5, [](Engine&) {}));  // names are unique
    ASSERT_TRUE(engine.loadSceneNow("garage"));
    EXPECT_EQ(engine.activeSceneName(), "garage");
    EXPECT_EQ(engine.activeSceneBuildIndex(), 0);
    GameObject& keeper = engine.scene().createObject("ads");
    engine.scene().dontDestroyOnLoad(keeper);
    // The Ref turns false once its object is destroyed, which shows below that the old scene's
    // content went.
    Ref<GameObject> stand = engine.scene().find("stand");
    ASSERT_TRUE(engine.loadScene(1));
    EXPECT_EQ(engine.activeSceneName(), "garage");  // requests wait for the frame's end
    engine.runFrame(0.0f);
    EXPECT_EQ(engine.activeSceneName(), "road");
    EXPECT_EQ(engine.activeSceneBuildIndex(), 1);
    EXPECT_FALSE(stand);
    EXPECT_NE(engine.scene().find("ads"), nullptr);
    EXPECT_NE(engine.scene().find("tile"), nullptr);
    // An unknown name is refused at the request, not at the frame's end.
    EXPECT_FALSE(engine.loadScene("nowhere"));
}

}  // namespace
}  // namespace lanesplit
