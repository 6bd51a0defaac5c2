/*
 * Pins down when component handlers run: on creation, in the passes of a frame, when an object or
 * component is switched on or off, and on destruction. Recorders on several objects append to one
 * shared list, so the order across objects is checked as well as the calls themselves. Tests clear
 * the list to drop set-up calls, then toggle objects or run frames of chosen lengths and compare.
 */
#include <gtest/gtest.h>

#include "platform/scene/CallRecorder.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

using testing::addRecorder;
using testing::CallRecorder;
using testing::countOf;

class Lifecycle : public ::testing::Test {
protected:
    Engine engine;
    // Refers into engine, which must stay declared above it: members are initialised in
    // declaration order.
    Scene& scene = engine.scene();
    std::vector<std::string> calls;
};

TEST_F(Lifecycle, OneFrameRunsTheHandlersInFrameOrder) {
    GameObject& a = scene.createObject("a");
    addRecorder(a, calls);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:awake", "a:enable"}));  // created at once
    calls.clear();
    engine.runFrame(0.05f);  // 0.05 s holds two fixed steps of 0.02 s
    // The start call comes ahead of the first fixed step. The 0.01 s left over (0.05 - 2 x 0.02)
    // is kept for the next frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:start", "a:fixed", "a:fixed", "a:update", "a:late", "a:gui"}));
    calls.clear();
    engine.runFrame(0.01f);  // carries 0.01 + 0.01 = one step
    EXPECT_EQ(calls, (std::vector<std::string>{"a:fixed", "a:update", "a:late", "a:gui"}));
    // Gizmos only in editor mode.
    engine.setEditorMode(true);
    calls.clear();
    // A frame of no length has no fixed step due, yet the other passes still run once.
    engine.runFrame(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:update", "a:late", "a:gui", "a:gizmos"}));
}

TEST_F(Lifecycle, HandlersRunInCreationOrder) {
    for (const char* name : {"first", "second", "third"}) addRecorder(scene.createObject(name), calls);
    calls.clear();
    engine.runFrame(0.0f);
    // Each pass visits all the objects before the next pass begins, so entries are grouped by
    // handler and not by object.
    EXPECT_EQ(calls, (std::vector<std::string>{"first:start", "second:start", "third:start", "first:update",
                                               "second:update", "third:update", "first:late", "second:late",
                                               "third:late", "first:gui", "second:gui", "third:gui"}));
}

TEST_F(Lifecycle, InactiveObjectsAndDisabledComponentsGetNoCalls) {
    GameObject& parent = scene.createObject("parent");
    GameObject& child = scene.createObject("child", &parent.transform());
    addRecorder(child, calls);
    GameObject& off = scene.createObject("off");
    auto& disabled = addRecorder(off, calls);
    calls.clear();
    disabled.setEnabled(false);
    // The child's own flag is untouched here, but losing its active parent still brings it a
    // disable call.
    parent.setActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"off:disable", "child:disable"}));
    calls.clear();
    // 0.1 s is long enough for several fixed steps, so the empty list covers that pass too.
    engine.runFrame(0.1f);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
}

TEST_F(Lifecycle, AnObjectCreatedInactiveGetsItsCreatedCallAtFirstActivation) {
    GameObject& dormant = scene.createObject("dormant");
    // Must come before the recorder is added; on an active object awake and enable would be logged
    // at once.
    dormant.setActive(false);
    addRecorder(dormant, calls);
    engine.runFrame(0.02f);
    EXPECT_TRUE(calls.empty());
    // Awake and enable run inside this call, without a frame; start waits for the next frame.
    dormant.setActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"dormant:awake", "dormant:enable"}));
    engine.runFrame(0.02f);
    EXPECT_EQ(countOf(calls, "dormant:start"), 1);
    // Deactivating and reactivating: disable/enable again, but created and started only once.
    dormant.setActive(false);
    dormant.setActive(true);
    engine.runFrame(0.02f);
    // The list has not been cleared since the object was made, so these are lifetime totals: two
    // enables, from the first activation and the second, against one disable.
    EXPECT_EQ(countOf(calls, "dormant:awake"), 1);
    EXPECT_EQ(countOf(calls, "dormant:start"), 1);
    EXPECT_EQ(countOf(calls, "dormant:enable"), 2);
    EXPECT_EQ(countOf(calls, "dormant:disable"), 1);
}

TEST_F(Lifecycle, AHandlerThatTogglesOtherObjectsWhileItsOwnAreToggledLeavesEveryCallInPlace) {
    // Showing "door" shows "light" from door's enable handler, and hiding door hides light from
    // its disable handler, while door's own child still waits for its call.
    GameObject& door = scene.createObject("door");
    GameObject& hinge = scene.createObject("hinge", &door.transform());
    GameObject& light = scene.createObject("light");
    GameObject& bulb = scene.createObject("bulb", &light.transform());
    CallRecorder& opener = addRecorder(door, calls);
    addRecorder(hinge, calls);
    addRecorder(light, calls);
    addRecorder(bulb, calls);
    door.setActive(false);
    light.setActive(false);
    // Installed after the recorders had their first enable call, so the hook first fires on the
    // reactivation below.
    opener.hookHandler = "enable";
    opener.hook = [&](CallRecorder&) { light.setActive(true); };
    calls.clear();
    door.setActive(true);
    // The nested activation runs to its end inside door's handler, bulb included, before the outer
    // one goes on to hinge. Queueing it instead would put hinge ahead of light.
    EXPECT_EQ(calls, (std::vector<std::string>{"door:enable", "light:enable", "bulb:enable", "hinge:enable"}));
    opener.hookHandler = "disable";
    opener.hook = [&](CallRecorder&) { light.setActive(false); };
    calls.clear();
    door.setActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"door:disable", "light:disable", "bulb:disable", "hinge:disable"}));
}

TEST_F(Lifecycle, ObjectsAddedInAHandlerStartNextFrameAndDestroysWaitForTheFrameEnd) {
    GameObject& spawner = scene.createObject("spawner");
    auto& recorder = addRecorder(spawner, calls);
    GameObject* spawned = nullptr;
    recorder.hookHandler = "update";
    recorder.hook = [&](testing::CallRecorder& self) {
        // Limits the hook to one spawned object, however often update is called.
        if (spawned) return;
        spawned = &self.scene().createObject("spawned");
        addRecorder(*spawned, calls);
        // An object may destroy itself from its own handler, since it stays alive until the frame
        // ends.
        self.scene().destroy(self.gameObject());
    };
    calls.clear();
    engine.runFrame(0.0f);
    // The new object was created at once, got no update in the frame that made it, and the
    // destroyed one still ran its late and GUI handlers before the frame ended.
    EXPECT_EQ(calls, (std::vector<std::string>{"spawner:start", "spawner:update", "spawned:awake", "spawned:enable",
                                               "spawner:late", "spawner:gui", "spawner:disable", "spawner:destroy"}));
    EXPECT_EQ(scene.find("spawner"), nullptr);
    calls.clear();
    engine.runFrame(0.0f);
    // The spawned object gets its start call only now, directly ahead of its first update.
    EXPECT_EQ(calls, (std::vector<std::string>{"spawned:start", "spawned:update", "spawned:late", "spawned:gui"}));
}

TEST_F(Lifecycle, DestroyAfterADelayCountsScaledSeconds) {
    GameObject& doomed = scene.createObject("doomed");
    scene.destroy(doomed, 1.0f);
    engine.time().setTimeScale(0.5f);
    for (int i = 0; i < 19; ++i) engine.runFrame(0.1f);  // 0.95 scaled seconds
    EXPECT_NE(scene.find("doomed"), nullptr);
    // At half speed the 1 s delay takes 2 s of frame time: 20 frames x 0.1 x 0.5 = 1.0 scaled
    // seconds.
    engine.runFrame(0.1f);
    EXPECT_EQ(scene.find("doomed"), nullptr);
}

TEST_F(Lifecycle, DestroyingAParentTakesItsChildrenAndAComponentAlone) {
    GameObject& parent = scene.createObject("parent");
    GameObject& child = scene.createObject("child", &parent.transform());
    addRecorder(child, calls);
    GameObject& other = scene.createObject("other");
    auto& lone = addRecorder(other, calls);
    // Given a component, destroy removes just that component and its object stays; given an
    // object, it takes the whole subtree. Both requests are carried out at the end of the same
    // frame.
    scene.destroy(lone);
    scene.destroy(parent);
    engine.runFrame(0.0f);
    EXPECT_EQ(scene.find("child"), nullptr);
    EXPECT_NE(scene.find("other"), nullptr);
    EXPECT_EQ(other.getComponent<testing::CallRecorder>(), nullptr);
    // The count shows that the child was really destroyed, and once only; a failed find alone
    // could also mean that it was inactive.
    EXPECT_EQ(countOf(calls, "child:destroy"), 1);
    EXPECT_EQ(countOf(calls, "other:destroy"), 1);
}

}  // namespace
}  // namespace lanesplit
