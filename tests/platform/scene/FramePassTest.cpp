#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

// Records "<object>:<pass>" for the per-frame handlers its subclasses override; an optional hook
// runs inside the update handler.
class Noting : public Component {
public:
    std::vector<std::string>* calls = nullptr;
    std::function<void()> onUpdate;

protected:
    void note(const char* pass) {
        calls->push_back(gameObject().name() + ":" + pass);
        if (onUpdate && std::string(pass) == "update") onUpdate();
    }
};

class Silent : public ComponentOf<Silent, Noting> {};
class UpdateOnly : public ComponentOf<UpdateOnly, Noting> {
public:
    void update() override { note("update"); }
};
class LateOnly : public ComponentOf<LateOnly, Noting> {
public:
    void lateUpdate() override { note("late"); }
};
// Handles the fixed step through the subclass and update through its base.
class FixedToo : public ComponentOf<FixedToo, UpdateOnly> {
public:
    void fixedUpdate() override { note("fixed"); }
};
// Handles the GUI pass only through a base that is not itself a concrete component.
class GuiBase : public Noting {
public:
    void onGui() override { note("gui"); }
};
class GuiLeaf : public ComponentOf<GuiLeaf, GuiBase> {};

using Calls = std::vector<std::string>;

class FramePass : public ::testing::Test {
protected:
    template <class T>
    T& add(const char* name, bool enabled = true) {
        return scene.createObject(name).addComponent<T>([&](T& c) {
            c.calls = &calls;
            c.setEnabled(enabled);
        });
    }
    Calls frame(float seconds = 0.0f) {
        calls.clear();
        engine.runFrame(seconds);
        return calls;
    }

    Engine engine;
    Scene& scene = engine.scene();
    Calls calls;
};

TEST_F(FramePass, EachPassCallsOnlyItsHandlersInCreationOrderFrameAfterFrame) {
    engine.setEditorMode(true);  // the gizmo pass runs too, with no handler in it
    add<UpdateOnly>("a");
    add<Silent>("b");
    FixedToo& c = add<FixedToo>("c");
    add<LateOnly>("d");
    add<GuiLeaf>("e");
    add<UpdateOnly>("f");
    const Calls expected{"c:fixed", "a:update", "c:update", "f:update", "d:late", "e:gui"};
    // 0.02 s is one fixed step; the first frame drops the empty handlers, later frames must match.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(0.02f), expected) << "frame " << i;

    // Copies of components already left out of passes are placed like freshly created ones.
    GameObject& c2 = scene.instantiate(c.gameObject());
    c2.setName("c2");
    c2.getComponent<FixedToo>()->calls = &calls;  // the list is not a copied field
    scene.instantiate(*scene.find("b"));
    const Calls withCopy{"c:fixed", "c2:fixed", "a:update", "c:update", "f:update", "c2:update", "d:late", "e:gui"};
    for (int i = 0; i < 2; ++i) EXPECT_EQ(frame(0.02f), withCopy) << "frame " << i;
}

TEST_F(FramePass, ComponentsToggledDuringAPassAreJudgedWhenTheirTurnComes) {
    UpdateOnly& early = add<UpdateOnly>("early");
    UpdateOnly& toggler = add<UpdateOnly>("toggler");
    UpdateOnly& resumed = add<UpdateOnly>("resumed");
    UpdateOnly& stopped = add<UpdateOnly>("stopped");
    UpdateOnly& woken = add<UpdateOnly>("woken");
    UpdateOnly& fresh = add<UpdateOnly>("fresh", false);  // never started
    frame();
    resumed.setEnabled(false);
    woken.gameObject().setActive(false);
    bool toggled = false;
    toggler.onUpdate = [&] {
        if (std::exchange(toggled, true)) return;
        early.setEnabled(false);  // already called in this pass
        resumed.setEnabled(true);
        stopped.setEnabled(false);
        woken.gameObject().setActive(true);
        fresh.setEnabled(true);  // waits for its before-first-frame call
    };
    EXPECT_EQ(frame(), (Calls{"early:update", "toggler:update", "resumed:update", "woken:update"}));
    EXPECT_EQ(frame(), (Calls{"toggler:update", "resumed:update", "woken:update", "fresh:update"}));
}

TEST_F(FramePass, AHandlerThatDestroysOrAddsComponentsLeavesThePassInOrder) {
    UpdateOnly& maker = add<UpdateOnly>("maker");
    UpdateOnly& doomed = add<UpdateOnly>("doomed");
    LateOnly& doomedLate = doomed.gameObject().addComponent<LateOnly>([&](LateOnly& c) { c.calls = &calls; });
    add<UpdateOnly>("after");
    frame();
    bool made = false;
    maker.onUpdate = [&] {
        if (std::exchange(made, true)) return;
        scene.destroy(doomed);  // at the end of the frame: it still runs in this one
        maker.gameObject().addComponent<LateOnly>([&](LateOnly& c) { c.calls = &calls; });
        add<UpdateOnly>("added");
    };
    EXPECT_EQ(frame(), (Calls{"maker:update", "doomed:update", "after:update", "doomed:late"}));
    EXPECT_EQ(frame(), (Calls{"maker:update", "after:update", "added:update", "doomed:late", "maker:late"}));
    scene.destroy(doomedLate.gameObject());
    EXPECT_EQ(frame(), (Calls{"maker:update", "after:update", "added:update", "doomed:late", "maker:late"}));
    EXPECT_EQ(frame(), (Calls{"maker:update", "after:update", "added:update", "maker:late"}));
}

TEST_F(FramePass, ActiveAndEnabledFollowsEveryChangeOfFlagOrHierarchy) {
    GameObject& root = scene.createObject("root");
    GameObject& child = scene.createObject("child", &root.transform());
    GameObject& other = scene.createObject("other");
    other.setActive(false);
    Silent& component = child.addComponent<Silent>();
    const struct {
        const char* step;
        std::function<void()> change;
        bool expected;
    } cases[] = {
        {"created", [] {}, true},
        {"disabled", [&] { component.setEnabled(false); }, false},
        {"enabled", [&] { component.setEnabled(true); }, true},
        {"root off", [&] { root.setActive(false); }, false},
        {"root on", [&] { root.setActive(true); }, true},
        {"under an inactive parent", [&] { child.transform().setParent(&other.transform(), false); }, false},
        {"back to the root", [&] { child.transform().setParent(nullptr, false); }, true},
        {"object off", [&] { child.setActive(false); }, false},
        {"disabled while off", [&] { component.setEnabled(false); }, false},
        {"object on while disabled", [&] { child.setActive(true); }, false},
        {"enabled again", [&] { component.setEnabled(true); }, true},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(component.isActiveAndEnabled(), c.expected) << c.step;
        EXPECT_EQ(child.transform().isActiveAndEnabled(), child.activeInHierarchy()) << c.step;
    }
}

}  // namespace
}  // namespace lanesplit
