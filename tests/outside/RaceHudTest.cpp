#include <gtest/gtest.h>

#include "outside/RaceHudAds.h"
#include "platform/gui/Gui.h"
#include "platform/outside/RaceHud.h"
#include "platform/outside/RiderCameraRig.h"
#include "shell/AdsStage.h"

namespace lanesplit {
namespace {

// Initialisation after 0.1 s, loads after 0.1 s, interstitials closed after 1 s.
const char* const kQuickAds =
    "init delay 0.1\nbanner latency 0.1\ninterstitial latency 0.1\nrewarded latency 0.1\ninterstitial close 1\n";

// An initialised ads manager, a "menu" scene to leave for and a race HUD.
class RaceHudTest : public ::testing::Test {
protected:
    AdsStage stage{kQuickAds};
    AdmobManager& ads = stage.addManager();
    int menuLoads = 0;

    void SetUp() override {
        stage.engine.scenes().add("menu", 7, [this](Engine& engine) {
            ++menuLoads;
            engine.scene().createObject("menu camera");
        });
        stage.frames(30);
        ASSERT_TRUE(ads.IsInitializated);
    }
    RaceHud& addHud(bool fade) {
        return stage.engine.scene().createObject("race HUD").addComponent<RaceHud>([&](RaceHud& hud) {
            hud.exitScene = "menu";
            hud.fadeOnExit = fade;
            hud.exitFadeSpeed = 2.0f;  // 1/s: opaque in half a second
            RaceHudAds::connect(stage.engine, hud);
        });
    }
};

TEST_F(RaceHudTest, AtItsStartTheBannerGoesToTheTop) {
    ads.ShowBannerBottom();
    const auto bottom = ads.bannerView;
    addHud(false);
    stage.frames(1);
    EXPECT_TRUE(bottom->isDestroyed());
    EXPECT_EQ(ads.bannerView->position(), AdPosition::Top);
}

TEST_F(RaceHudTest, LeavingAPausedRaceResumesItShowsTwoInterstitialsAndLoadsTheExitScene) {
    for (bool fade : {false, true}) {
        SCOPED_TRACE(fade ? "with the fade" : "straight out");
        stage.frames(120);  // any earlier interstitial has closed and its successor has loaded
        RaceHud& hud = addHud(fade);
        stage.frames(1);
        stage.engine.time().setTimeScale(0.65f);
        hud.Pause();
        EXPECT_FLOAT_EQ(stage.engine.time().timeScale(), 0.0f);
        const int shownBefore = stage.sdk.stats().interstitialsShown;
        const int loadsBefore = menuLoads;
        ASSERT_TRUE(ads.interstitialAd->isLoaded());
        hud.LeaveRace();
        EXPECT_FALSE(hud.paused);
        EXPECT_FLOAT_EQ(stage.engine.time().timeScale(), 0.65f);
        EXPECT_EQ(stage.sdk.stats().interstitialsShown, shownBefore + 1);  // the loaded one, at once
        stage.frames(1);
        EXPECT_EQ(menuLoads, loadsBefore + (fade ? 0 : 1));
        stage.frames(60);
        EXPECT_EQ(menuLoads, loadsBefore + 1);
        // The second call found the first one showing, so it discarded it for a new one that
        // showed on load.
        EXPECT_EQ(stage.sdk.stats().interstitialsShown, shownBefore + 2);
        EXPECT_EQ(AdmobManager::Instance(stage.engine), &ads);  // the manager survived the load
        stage.engine.time().setTimeScale(1.0f);
    }
}

// The fade runs as a sequence of whichever component starts it, here a stand-in for the rider's.
class Caller : public ComponentOf<Caller> {};

TEST_F(RaceHudTest, TheFadeOutRunsOnItsCallerClearsAtItsSpeedAndIgnoresACallWhilePartlyOpaque) {
    RaceHud& hud = addHud(false);
    Caller& caller = stage.engine.scene().createObject("rider").addComponent<Caller>();
    stage.frames(1);
    const RoutineHandle fade = caller.startRoutine(hud.ScreenFadeOut(0.5f));
    EXPECT_TRUE(fade.running());
    EXPECT_FLOAT_EQ(hud.fadeAlpha, 1.0f);
    stage.frames(1);
    // Drawn in the GUI pass as one full-screen box with the image's opacity.
    const Gui& gui = stage.engine.service<Gui>();
    ASSERT_FALSE(gui.items().empty());
    EXPECT_NEAR(gui.items().back().color.a, hud.fadeAlpha, 1e-6f);
    EXPECT_FLOAT_EQ(gui.items().back().rect.width, static_cast<float>(gui.screenWidth()));
    stage.frames(59);  // 1 s
    EXPECT_NEAR(hud.fadeAlpha, 0.5f, 0.02f);
    const RoutineHandle ignored = caller.startRoutine(hud.ScreenFadeOut(0.5f));
    EXPECT_FALSE(ignored.running());
    EXPECT_NEAR(hud.fadeAlpha, 0.5f, 0.02f);
    stage.frames(61);
    EXPECT_FLOAT_EQ(hud.fadeAlpha, 0.0f);
    EXPECT_FALSE(fade.running());
}

TEST_F(RaceHudTest, AFadeLeftRunningOnItsCallerEndsWhenTheHudIsGone) {
    RaceHud& hud = addHud(false);
    Caller& caller = stage.engine.scene().createObject("rider").addComponent<Caller>();
    stage.frames(1);
    const RoutineHandle fade = caller.startRoutine(hud.ScreenFadeOut(0.5f));
    stage.engine.scene().destroy(hud.gameObject());
    stage.frames(3);
    EXPECT_FALSE(fade.running());
}

TEST(RaceHud, ASceneLeftWhilePausedOrInSlowMotionHandsTheNextOneFullTime) {
    struct Case {
        const char* what;
        bool pause;       // the HUD's pause
        float timeScale;  // set before, as a crash's slow motion does
    };
    for (const Case& c : {Case{"paused", true, 1.0f}, Case{"in slow motion", false, 0.65f},
                          Case{"paused in slow motion", true, 0.65f}}) {
        SCOPED_TRACE(c.what);
        Engine engine;
        engine.scenes().add("next", 7, [](Engine&) {});
        engine.scene().createObject("camera rig").addComponent<RiderCameraRig>();
        RaceHud& hud = engine.scene().createObject("race HUD").addComponent<RaceHud>();
        engine.runFrame(1.0f / 60.0f);
        engine.time().setTimeScale(c.timeScale);
        if (c.pause) hud.Pause();
        ASSERT_TRUE(engine.loadSceneNow("next"));
        EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    }
}

TEST(RaceHud, WithoutAnAdsManagerLeavingStillLoadsTheExitScene) {
    Engine engine;
    int loads = 0;
    engine.scenes().add("menu", 7, [&](Engine&) { ++loads; });
    RaceHud& hud =
        engine.scene().createObject("race HUD").addComponent<RaceHud>([](RaceHud& h) { h.exitScene = "menu"; });
    engine.runFrame(1.0f / 60.0f);
    hud.LeaveRace();
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(loads, 1);
}

}  // namespace
}  // namespace lanesplit
