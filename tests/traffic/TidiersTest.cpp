#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/scene/Transform.h"
#include "traffic/ESParticleManager.h"
#include "traffic/ESSkidManager.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s

// The skid-mark and particle tidiers: each gathers its own tag under its object every frame,
// including objects made later, keeping their world poses, and leaves other tags alone.
TEST(Tidiers, GatherTheirTagUnderTheirObjectEveryFrame) {
    struct Case {
        const char* tag;
        const char* otherTag;
        std::function<void(GameObject&)> add;
    };
    const Case cases[] = {
        {ESSkidManager::kTag, ESParticleManager::kTag, [](GameObject& o) { o.addComponent<ESSkidManager>(); }},
        {ESParticleManager::kTag, ESSkidManager::kTag, [](GameObject& o) { o.addComponent<ESParticleManager>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Engine engine;
        Scene& scene = engine.scene();
        GameObject& manager = scene.createObject("manager");
        manager.transform().setPosition({5.0f, 0.0f, 0.0f});
        c.add(manager);
        GameObject& early = scene.createObject("early");
        early.setTag(c.tag);
        early.transform().setPosition({1.0f, 2.0f, 3.0f});
        GameObject& other = scene.createObject("other");
        other.setTag(c.otherTag);
        GameObject& hidden = scene.createObject("hidden");
        hidden.setTag(c.tag);
        hidden.setActive(false);
        engine.runFrame(kFrame);
        EXPECT_EQ(early.transform().parent(), &manager.transform());
        EXPECT_TRUE(early.transform().position() == Vector3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(other.transform().parent(), nullptr);
        EXPECT_EQ(hidden.transform().parent(), nullptr);  // only active objects are found

        GameObject& later = scene.createObject("later");
        later.setTag(c.tag);
        engine.runFrame(kFrame);
        EXPECT_EQ(later.transform().parent(), &manager.transform());
    }
}

// A manager carrying the tag it gathers, or under a parent that does, stays where it is.
TEST(Tidiers, LeaveTheirOwnObjectAndItsParentsInPlace) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& parent = scene.createObject("tagged parent");
    parent.setTag(ESSkidManager::kTag);
    GameObject& manager = scene.createObject("manager", &parent.transform());
    manager.setTag(ESSkidManager::kTag);
    manager.addComponent<ESSkidManager>();
    engine.runFrame(kFrame);
    EXPECT_EQ(manager.transform().parent(), &parent.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr);
}

}  // namespace
}  // namespace lanesplit
