#include <gtest/gtest.h>

#include <cmath>

#include "platform/ads/AdsSdk.h"
#include "platform/engine/Engine.h"
#include "platform/outside/RaceHud.h"
#include "platform/prefs/Preferences.h"
#include "scenes/BuiltInScenes.h"
#include "scenes/Garage.h"
#include "scenes/Highway.h"
#include "shell/AdmobManager.h"
#include "shell/AdsStage.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 0.02f;  // s

TEST(HighwayAds, TheRaceStartsWithAnInterstitialTheBannerSitsAtTheTopAndLeavingShowsTwoMore) {
    ScratchPreferences prefs;
    Engine engine;
    engine.service<Preferences>().setPath(prefs.file());
    AdsSdk& sdk = engine.service<AdsSdk>();  // the default: every ad fills, interstitials close after 5 s
    registerBuiltInScenes(engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow(Highway::kName));
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) engine.runFrame(kFrame);
    };

    run(2.0f);
    AdmobManager* ads = AdmobManager::Instance(engine);
    ASSERT_NE(ads, nullptr);
    const std::vector<AdRequestRecord> first = sdk.requests();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front().kind, AdKind::Interstitial);  // asked for by the race start
    EXPECT_LE(first.front().time, kFrame + 1e-6);         // in the first frame
    EXPECT_EQ(sdk.stats().interstitialsShown, 1);
    EXPECT_TRUE(sdk.fullScreenAdOpen());
    ASSERT_NE(ads->bannerView, nullptr);
    EXPECT_EQ(ads->bannerView->position(), AdPosition::Top);
    EXPECT_TRUE(ads->bannerView->onScreen());

    run(5.0f);  // the race-start interstitial has closed and the next one has loaded
    EXPECT_FALSE(sdk.fullScreenAdOpen());
    ASSERT_TRUE(ads->interstitialAd->isLoaded());

    RaceHud* hud = RaceHud::instance(engine);
    ASSERT_NE(hud, nullptr);
    hud->LeaveRace();
    EXPECT_EQ(sdk.stats().interstitialsShown, 2);  // the loaded one at once
    run(2.0f);
    EXPECT_EQ(sdk.stats().interstitialsShown, 3);  // the second call's, shown on load
    EXPECT_EQ(engine.activeSceneName(), Garage::kName);
    EXPECT_EQ(AdmobManager::Instance(engine), ads);
    EXPECT_TRUE(ads->bannerView->onScreen());
}

}  // namespace
}  // namespace lanesplit
