/*
 * Puts the ad manager under random load while the SDK raises events from its own thread in real
 * time. Listeners count what the manager passes on and note any call off the main thread, while
 * weak pointers track the ads it creates. Once the SDK has gone idle, the counts must equal the
 * SDK's own statistics. The ads are checked twice: while the manager lives only its current ones
 * may remain, and after the stage is gone none may.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "AdsStage.h"

namespace lanesplit {
namespace {

// The SDK on the wall clock raises its events from its own thread whenever they are due, while the
// frame loop runs and the game asks for ads at random moments.
const char* const kBusyAds =
    "seed 11\n"
    "init delay 0.002\n"
    "banner latency 0 0.003\nbanner fill 0.7\nbanner error 2\nbanner click 0.001\nbanner close 0.002\n"
    "interstitial latency 0 0.003\ninterstitial fill 0.6\ninterstitial click 0.001\ninterstitial close 0.003\n"
    "rewarded latency 0 0.003\nrewarded fill 0.6\nrewarded close 0.002\n";

TEST(AdmobManagerStress, TenThousandFramesOfAdsHandleEverySdkEventOnceOnTheMainThread) {
    const std::thread::id mainThread = std::this_thread::get_id();
    // Weak pointers watch the ads without keeping them alive, which the lifetime checks depend on.
    std::vector<std::weak_ptr<AdObject>> everyAd;
    int offMainThread = 0;
    int loaded = 0, failedToLoad = 0, opening = 0, closed = 0, leaving = 0, failedToShow = 0, paid = 0;
    // Declared outside the block because the totals are compared after the stage and its SDK are
    // destroyed.
    AdsStats stats;
    {
        auto stage = std::make_unique<AdsStage>(kBusyAds);
        // Set before the manager is added, so that what it asks of the SDK is already timed by the
        // wall clock.
        stage->sdk.setClock(AdsSdk::Clock::Wall);
        AdmobManager& manager = stage->addManager();
        auto count = [&](SceneEvent& event, int& counter) {
            event.addListener([&] {
                ++counter;
                if (std::this_thread::get_id() != mainThread) ++offMainThread;
            });
        };
        count(manager.OnAdLoadedEvent, loaded);
        count(manager.OnAdFailedToLoadEvent, failedToLoad);
        count(manager.OnAdOpeningEvent, opening);
        count(manager.OnAdClosedEvent, closed);
        count(manager.OnAdLeavingApplicationEvent, leaving);
        count(manager.OnAdFailedToShowEvent, failedToShow);
        auto reward = [&] {
            ++paid;
            if (std::this_thread::get_id() != mainThread) ++offMainThread;
        };
        std::set<const AdObject*> kept;
        // Called every frame for the same three members; `insert` reports true only for an address
        // not seen before, so an ad held over many frames is listed once.
        auto keep = [&](const auto& ad) {
            if (ad && kept.insert(ad.get()).second) everyAd.push_back(ad);
        };

        // The fixed seed gives the same sequence of requests in each run; only their timing
        // against the SDK's thread varies.
        std::mt19937 draw(3);
        for (int frame = 0; frame < 10000; ++frame) {
            // Seven of the 200 values do something, so each request comes about 50 times in 10000
            // frames and most frames just run.
            switch (draw() % 200) {
                case 0:
                    manager.ShowInterstitialAd();
                    break;
                case 1:
                    manager.ShowRewardedAd(reward);
                    break;
                case 2:
                    manager.ShowBannerTop();
                    break;
                case 3:
                    manager.ShowBannerBottom();
                    break;
                case 4:
                    manager.HideBanner();
                    break;
                case 5:
                    manager.DestroyBannerAd();
                    break;
                case 6:
                    manager.mustShowAd = true;
                    manager.CanShowAds();
                    break;
                default:
                    break;
            }
            keep(manager.bannerView);
            keep(manager.interstitialAd);
            keep(manager.rewardedAd);
            stage->engine.runFrame(AdsStage::kFrame);
            // About every fourth frame sleeps for up to 199 microseconds, giving the SDK's
            // real-time delays a chance to pass between frames.
            if (draw() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(draw() % 200));
        }
        // Let everything the SDK still has pending arrive and take effect.
        for (int settle = 0; settle < 20000 && !(stage->sdk.idle() && !stage->sdk.fullScreenAdOpen()); ++settle) {
            // Frames go on running so that arrived events still get handled. With the sleep, 20000
            // passes take at least 2 s, which bounds the wait if the SDK never goes idle.
            stage->engine.runFrame(AdsStage::kFrame);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ASSERT_TRUE(stage->sdk.idle());
        // Copied only after the SDK is idle, when no pending event can still change the totals.
        stats = stage->sdk.stats();

        // Only the manager's current ads are still held once nothing is pending.
        int alive = 0;
        for (const auto& ad : everyAd) alive += !ad.expired();
        // At most one banner, one interstitial and one rewarded ad.
        EXPECT_LE(alive, 3);
    }
    // The stage has been destroyed by now, so an ad still alive would have an owner outside it or
    // be held by a cycle.
    for (const auto& ad : everyAd) EXPECT_TRUE(ad.expired());

    using K = AdKind;
    using E = AdEventKind;
    EXPECT_EQ(offMainThread, 0);
    // Equality catches lost events as well as doubled ones. The sums differ because each manager
    // event stands for certain ad kinds only: loading is reported here for rewarded ads alone,
    // opening for all three.
    EXPECT_EQ(loaded, stats.raisedCount(K::Rewarded, E::Loaded));
    EXPECT_EQ(failedToLoad,
              stats.raisedCount(K::Banner, E::FailedToLoad) + stats.raisedCount(K::Interstitial, E::FailedToLoad));
    EXPECT_EQ(opening, stats.raisedCount(K::Banner, E::Opening) + stats.raisedCount(K::Interstitial, E::Opening) +
                           stats.raisedCount(K::Rewarded, E::Opening));
    EXPECT_EQ(closed, stats.raisedCount(K::Banner, E::Closed));
    EXPECT_EQ(leaving, stats.raisedCount(K::Banner, E::LeavingApplication) +
                           stats.raisedCount(K::Interstitial, E::LeavingApplication));
    // Stays at zero although the SDK does raise such failures for rewarded ads, more than five of
    // them as required below.
    EXPECT_EQ(failedToShow, 0);
    EXPECT_EQ(paid, stats.raisedCount(K::Rewarded, E::EarnedReward));
    // The run really exercised the SDK: every kind of event and failure happened, again and again.
    for (E event : {E::Loaded, E::FailedToLoad, E::Opening, E::Closed}) {
        // Without these lower bounds the equalities above could pass with zero on both sides.
        for (K kind : {K::Interstitial, K::Rewarded}) EXPECT_GT(stats.raisedCount(kind, event), 5);
    }
    EXPECT_GT(stats.raisedCount(K::Rewarded, E::EarnedReward), 5);
    EXPECT_GT(stats.raisedCount(K::Rewarded, E::FailedToShow), 5);
    EXPECT_GT(stats.raisedCount(K::Banner, E::Opening), 5);
    EXPECT_GT(stats.raisedCount(K::Interstitial, E::LeavingApplication), 5);
}

}  // namespace
}  // namespace lanesplit
