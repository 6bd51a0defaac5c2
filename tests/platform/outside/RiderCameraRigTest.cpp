/*
 * Steps a camera rig through four views and checks that the index moves on by one, returns to 0
 * after the last view and matches the one active object.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/outside/RiderCameraRig.h"

namespace lanesplit {
namespace {

TEST(RiderCameraRig, EachViewChangeAdvancesSwitchAndWrapsAfterTheLastView) {
    Engine engine;
    std::vector<GameObject*> views;
    for (const char* name : {"chase", "far", "helmet", "side"}) views.push_back(&engine.scene().createObject(name));
    auto& rig = engine.scene().createObject("rig").addComponent<RiderCameraRig>([&](RiderCameraRig& r) {
        for (GameObject* view : views) r.views.emplace_back(view);
    });
    engine.runFrame(0.02f);
    const int expected[] = {1, 2, 3, 0, 1};  // the fourth change wraps to the default view
    for (int wanted : expected) {
        rig.CameraSwitch();
        EXPECT_EQ(rig.Switch, wanted);
        // Checks the other views too, since a view left active would otherwise go unnoticed. The 4
        // must equal the number of names above.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(views[i]->activeSelf(), i == wanted) << "view " << i;
    }
}

}  // namespace
}  // namespace lanesplit
