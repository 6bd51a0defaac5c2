/*
 * Checks the ads manager against a scripted ads SDK, with time advanced by hand in frames of 1/60
 * s. A test builds an AdsStage from a script, adds a manager, runs enough frames for the scripted
 * delays to pass, and then compares the manager's public fields with the requests and statistics
 * the SDK recorded. The frame counts follow from the script: initialisation takes 0.1 s, or about
 * 6 frames, and a load about 6 more, so 30 frames leave a started manager with its ads ready.
 * Changing a delay in kQuickAds shifts what the frame counts below stand for.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "AdsStage.h"

namespace lanesplit {
namespace {

// Initialisation after 0.1 s, loads after 0.1 s, full-screen ads closed after 1 s.
const char* const kQuickAds =
    "init delay 0.1\n"
    "banner latency 0.1\ninterstitial latency 0.1\nrewarded latency 0.1\n"
    "interstitial close 1\nrewarded close 1\n";

// Builds a new stage for each stored preference, so no consent value carries over from one case to
// the next. A stored 1 must put npa=1 into the extras of each request; the other contents, and no
// file, must leave the extras empty.
TEST(AdmobManager, OnlyAStoredConsentOfOneAddsTheNpaExtraAndNoRequestIsChildDirected) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: no preferences file
        bool npa;
    } cases[] = {
        {"consent 1", "lanesplit-preferences 1\nconsent=1\n", true},
        {"consent 0", "lanesplit-preferences 1\nconsent=0\n", false},
        {"consent 2", "lanesplit-preferences 1\nconsent=2\n", false},
        {"consent -1", "lanesplit-preferences 1\nconsent=-1\n", false},
        {"another key only", "lanesplit-preferences 1\nvolume=1\n", false},
        {"no file", nullptr, false},
        {"corrupt file", "consent=1 and then some\n\x01", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A std::string cannot be built from a null pointer, so a missing file becomes an empty
        // string here; the null passed on the next line is what makes the stage write no file.
        std::string content = c.file ? c.file : "";
        AdsStage stage(kQuickAds, c.file ? &content : nullptr);
        AdmobManager& manager = stage.addManager();
        manager.ShowInterstitialAd();  // before the manager's first frame, as a race director may
        stage.frames(30);
        const std::vector<AdRequestRecord> requests = stage.sdk.requests();
        // Fatal, since the loop below would pass without checking anything if the list were empty.
        ASSERT_EQ(requests.size(), 4u);  // that one, then rewarded, interstitial and banner at initialisation
        EXPECT_EQ(manager.adsConsent, c.npa);
        for (const AdRequestRecord& r : requests) {
            SCOPED_TRACE(adKindName(r.kind));
            // Comparing with an optional that holds false tells an explicit false from a tag that
            // was never set.
            EXPECT_EQ(r.request.tagForChildDirectedTreatment, std::optional<bool>(false));
            const std::string* npa = r.request.extra("npa");
            if (c.npa) {
                ASSERT_NE(npa, nullptr);
                EXPECT_EQ(*npa, "1");
            } else {
                EXPECT_EQ(npa, nullptr);
            }
            // The size also catches extras under other keys, which the lookup of npa would miss.
            EXPECT_EQ(r.request.extras.size(), c.npa ? 1u : 0u);
        }
    }
}

TEST(AdmobManager, AfterInitialisationItHoldsATopBannerALoadedInterstitialAndALoadedRewardedAd) {
    AdsStage stage(kQuickAds);
    AdmobManager& manager = stage.addManager();
    int rewardedLoaded = 0;
    manager.OnAdLoadedEvent.addListener([&] { ++rewardedLoaded; });
    // 5 frames are 0.083 s, just short of the 0.1 s initialisation delay, so there must be no
    // banner yet.
    stage.frames(5);
    EXPECT_FALSE(manager.IsInitializated);
    EXPECT_EQ(manager.bannerView, nullptr);
    // 25 frames in total are 0.42 s, enough for the initialisation and the loads that follow it,
    // due at about 0.2 s.
    stage.frames(20);
    ASSERT_TRUE(manager.IsInitializated);
    ASSERT_NE(manager.bannerView, nullptr);
    EXPECT_EQ(manager.bannerView->position(), AdPosition::Top);
    EXPECT_TRUE(manager.bannerView->onScreen());
    EXPECT_TRUE(manager.interstitialAd->isLoaded());
    EXPECT_TRUE(manager.rewardedAd->isLoaded());
    EXPECT_EQ(rewardedLoaded, 1);
    EXPECT_EQ(manager.bannerView->adUnitId(), "test/banner");
    EXPECT_EQ(manager.interstitialAd->adUnitId(), "test/interstitial");
    EXPECT_EQ(manager.rewardedAd->adUnitId(), "test/rewarded");
    EXPECT_FALSE(stage.sdk.fullScreenAdOpen());
}

TEST(AdmobManager, AnInterstitialShownBeforeItLoadedShowsOnLoadAndIsReplacedOnClose) {
    AdsStage stage(kQuickAds);
    AdmobManager& manager = stage.addManager();
    // 7 frames are 0.117 s: past the initialisation at 0.1 s but short of the load at about 0.2 s.
    // One delay changed in the script can close this window.
    stage.frames(7);  // initialised, the first interstitial still loading
    ASSERT_TRUE(manager.IsInitializated);
    ASSERT_FALSE(manager.interstitialAd->isLoaded());
    // Kept so that the discarded ad can still be queried after the manager has put another in its
    // place.
    const auto loading = manager.interstitialAd;
    manager.ShowInterstitialAd();
    EXPECT_TRUE(loading->isDestroyed());  // discarded for one shown on load
    const auto shown = manager.interstitialAd;
    stage.frames(10);
    EXPECT_TRUE(stage.sdk.fullScreenAdOpen());
    EXPECT_EQ(stage.sdk.stats().interstitialsShown, 1);
    EXPECT_EQ(manager.interstitialAd, shown);
    stage.frames(70);  // closed after 1 s; the next one loads and stays unshown
    EXPECT_FALSE(stage.sdk.fullScreenAdOpen());
    EXPECT_NE(manager.interstitialAd, shown);
    EXPECT_TRUE(manager.interstitialAd->isLoaded());
    // The three requests are the one from initialisation, the one that replaced it to be shown on
    // load, and the next one after the close.
    EXPECT_EQ(stage.requestsOf(AdKind::Interstitial), 3);
    EXPECT_EQ(stage.sdk.stats().interstitialsShown, 1);

    // A loaded one shows at once.
    manager.ShowInterstitialAd();
    EXPECT_TRUE(stage.sdk.fullScreenAdOpen());
    EXPECT_EQ(stage.sdk.stats().interstitialsShown, 2);
}

TEST(AdmobManager, ARewardedAdBeforeInitialisationFallsBackToAnInterstitialAndKeepsTheCallback) {
    AdsStage stage(kQuickAds);
    AdmobManager& manager = stage.addManager();
    // One frame is 0.017 s, so the SDK is still initialising and no rewarded ad exists when the
    // request comes.
    stage.frames(1);
    int paid = 0;
    manager.ShowRewardedAd([&] { ++paid; });
    EXPECT_EQ(manager.rewardedAd, nullptr);
    ASSERT_NE(manager.interstitialAd, nullptr);
    EXPECT_EQ(stage.requestsOf(AdKind::Interstitial), 1);
    EXPECT_EQ(stage.requestsOf(AdKind::Rewarded), 0);
    // 30 frames cover initialisation and load, about 0.2 s, but not the 1 s until the interstitial
    // closes. That is why the count below stays at 2: no replacement has been requested yet.
    stage.frames(30);
    EXPECT_EQ(paid, 0);
    // The initialisation's own interstitial took the request over: it showed once it loaded.
    EXPECT_EQ(stage.requestsOf(AdKind::Interstitial), 2);
    EXPECT_EQ(stage.sdk.stats().interstitialsShown, 1);
    // An interstitial pays nothing, so the callback has to stay stored. Raising the reward event
    // then runs it once and clears it.
    ASSERT_TRUE(manager.rewardVideoAction);
    manager.OnUserEarnedRewardEvent.invoke();  // the next reward, raised from outside
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(manager.rewardVideoAction);
}

TEST(AdmobManager, ARewardRunsTheCallbackOnceAndAFreshRewardedAdComesForTheNext) {
    AdsStage stage(kQuickAds);
    AdmobManager& manager = stage.addManager();
    stage.frames(30);
    std::vector<std::string> paid;
    // Only the first callback records its thread, so the comparison at the end expects one entry:
    // this test's own thread.
    std::vector<std::thread::id> threads;
    const auto first = manager.rewardedAd;
    manager.ShowRewardedAd([&] {
        paid.push_back("first");
        threads.push_back(std::this_thread::get_id());
    });
    stage.frames(61);  // watched for 1 s: reward and close arrive in the same frame
    EXPECT_EQ(paid, std::vector<std::string>{"first"});
    EXPECT_FALSE(manager.MustReward);
    EXPECT_FALSE(manager.rewardVideoAction);
    // Half a second more lets the replacement load, which takes 0.1 s, and would reveal a callback
    // that ran a second time.
    stage.frames(30);
    EXPECT_EQ(paid.size(), 1u);
    ASSERT_NE(manager.rewardedAd, first);
    EXPECT_TRUE(manager.rewardedAd->isLoaded());
    manager.ShowRewardedAd([&] { paid.push_back("second"); });
    stage.frames(90);
    EXPECT_EQ(paid, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(stage.sdk.stats().rewardedShown, 2);
    EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

// Calls the reward handler directly, without showing an ad. The callback runs inside that call
// while MustReward stays set, so the next frame meets the flag with the callback already used up
// and must not pay again.
TEST(AdmobManager, TheFrameAfterARewardFindsNoCallbackAndOnlyClearsMustReward) {
    AdsStage stage(kQuickAds);
    AdmobManager& manager = stage.addManager();
    stage.frames(30);
    int paid = 0;
    manager.rewardVideoAction = [&] { ++paid; };
    manager.OnUserEarnedReward();
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(manager.MustReward);
    stage.frames(1);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(manager.MustReward);
}

TEST(AdmobManager, ASecondManagerRemovesItselfAndTheFirstKeepsItsAds) {
    AdsStage stage(kQuickAds);
    AdmobManager& first = stage.addManager();
    stage.frames(30);
    const auto banner = first.bannerView;
    const auto interstitial = first.interstitialAd;
    // The baseline for the last check: a second manager that started its own ads would raise this
    // count.
    const std::size_t requests = stage.sdk.requests().size();
    // The returned reference is deliberately not kept, because the object it belongs to is removed
    // during the frames that follow.
    stage.addManager("AdmobManager (later scene)");
    // 60 frames are 1 s, well beyond the 0.2 s or so that initialisation and loading take, so
    // requests from the second manager would have appeared by now.
    stage.frames(60);
    EXPECT_EQ(stage.engine.scene().find("AdmobManager (later scene)"), nullptr);
    EXPECT_EQ(AdmobManager::Instance(stage.engine), &first);
    EXPECT_EQ(first.bannerView, banner);
    EXPECT_TRUE(banner->onScreen());
    EXPECT_EQ(first.interstitialAd, interstitial);
    EXPECT_TRUE(interstitial->isLoaded());
    EXPECT_EQ(stage.sdk.requests().size(), requests);  // the second one started nothing
}

TEST(AdmobManager, BannersGoTopCentreAndBottomCentreAndADestroyedOneIsForgotten) {
    AdsStage stage(kQuickAds);
    AdmobManager& manager = stage.addManager();
    stage.frames(30);
    struct Case {
        void (AdmobManager::*show)();
        // Bottom comes first because the banner from initialisation is already at the top; each
        // row therefore moves the banner to the other edge.
        AdPosition position;
    } cases[] = {{&AdmobManager::ShowBannerBottom, AdPosition::Bottom},
                 {&AdmobManager::ShowBannerTop, AdPosition::Top}};
    for (const Case& c : cases) {
        SCOPED_TRACE(adPositionName(c.position));
        // Held so that the old banner can be checked after the switch: a change of position
        // destroys it and creates a new one.
        const auto before = manager.bannerView;
        (manager.*c.show)();
        EXPECT_TRUE(before->isDestroyed());
        EXPECT_EQ(manager.bannerView->position(), c.position);
        EXPECT_EQ(manager.bannerView->size(), AdSize::banner());
        stage.frames(10);
        EXPECT_TRUE(manager.bannerView->onScreen());
    }
    manager.HideBanner();
    EXPECT_FALSE(manager.bannerView->onScreen());
    manager.MyOnAdLoaded(true);
    EXPECT_TRUE(manager.bannerView->onScreen());
    // Noted before the banner is destroyed, so that the calls after it can be shown to reach no ad
    // object. With bannerView null, hiding, showing and destroying must all do nothing.
    const int ignored = stage.sdk.stats().ignoredCalls;
    manager.DestroyBannerAd();
    EXPECT_EQ(manager.bannerView, nullptr);
    manager.HideBanner();
    manager.MyOnAdLoaded(true);
    manager.DestroyBannerAd();
    EXPECT_EQ(stage.sdk.stats().ignoredCalls, ignored);  // nothing acted on the destroyed banner
}

TEST(AdmobManager, SdkEventsBecomeSceneEventsOnTheMainThread) {
    // The results list answers interstitial requests in order: the first one fills, and the
    // second, made after the shown ad closes, fails.
    AdsStage stage(std::string(kQuickAds) +
                   "banner click 0.5\nbanner close 0.5\ninterstitial click 0.5\n"
                   "interstitial results fill 3\n");
    AdmobManager& manager = stage.addManager();
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
    auto listen = [&](SceneEvent& event, const char* name) {
        // The name is captured by value because it is a parameter of listen and is gone when the
        // event fires; the two vectors outlive the frames that raise the events, so references to
        // them are enough.
        event.addListener([&, name] {
            seen.push_back(name);
            threads.push_back(std::this_thread::get_id());
        });
    };
    // The expected list holds one loaded entry, from the rewarded ad, although the banner and the
    // first interstitial load as well.
    listen(manager.OnAdLoadedEvent, "loaded");
    listen(manager.OnAdFailedToLoadEvent, "failed-to-load");
    listen(manager.OnAdOpeningEvent, "opening");
    listen(manager.OnAdFailedToShowEvent, "failed-to-show");
    listen(manager.OnAdClosedEvent, "closed");
    listen(manager.OnAdLeavingApplicationEvent, "leaving");
    stage.frames(30);  // rewarded loaded, banner on screen; its click at 0.5 s
    manager.ShowInterstitialAd();
    stage.frames(60);  // banner page closes; the interstitial is opened, clicked, and closed
    // The interstitial closes at about 1.5 s, which adds no closed entry of its own; the load that
    // fails comes 0.1 s later.
    stage.frames(60);  // the next interstitial fails to load
    // Rewarded loaded (0.22 s), interstitial opens (0.5 s), banner clicked (0.73 s), interstitial
    // clicked (1 s), banner page closed (1.23 s), the interstitial after the shown one fails (1.6 s).
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "opening", "opening", "leaving", "leaving", "closed",
                                              "failed-to-load"}));
    for (std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(AdmobManager, CanShowAdsShowsAnInterstitialOnlyWhenOneIsDue) {
    AdsStage stage(kQuickAds);
    AdmobManager& manager = stage.addManager();
    stage.frames(30);
    // No frame runs from here to the end, so the timer and the flag change only through the
    // assignments and calls below.
    manager.timer = 12.0f;
    manager.CanShowAds();
    EXPECT_FALSE(stage.sdk.fullScreenAdOpen());
    EXPECT_FLOAT_EQ(manager.timer, 12.0f);
    manager.mustShowAd = true;
    manager.CanShowAds();
    EXPECT_TRUE(stage.sdk.fullScreenAdOpen());
    EXPECT_FLOAT_EQ(manager.timer, 0.0f);
    EXPECT_FALSE(manager.mustShowAd);
    // Both values are made non-zero again, otherwise the checks after the reset would pass on what
    // CanShowAds had left.
    manager.timer = 3.0f;
    manager.mustShowAd = true;
    manager.ResetAdsCounters();
    EXPECT_FLOAT_EQ(manager.timer, 0.0f);
    EXPECT_FALSE(manager.mustShowAd);
}

}  // namespace
}  // namespace lanesplit
