/*
 * Drives the ads SDK with scripted behaviour and checks what its banner, interstitial and rewarded
 * ads raise, in which order, when and on which thread. A test usually configures a script, creates
 * an ad with noting handlers, loads it, and runs frames of 1/60 s to move the SDK's time past the
 * scripted delays. Handlers run on the SDK's own thread while the test reads from the main one, so
 * the shared list of events is guarded by a mutex. Frame counts are chosen to land clearly before
 * or after a scripted moment, so changing a delay means changing the counts with it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdRequestBuilder.h"
#include "platform/ads/AdsSdk.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/engine/Engine.h"

namespace lanesplit {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s

// What the SDK raised: the event, the thread it ran on, the SDK time and the error code.
struct Raised {
    std::string what;
    std::thread::id thread;
    double time;
    int code;
};

// An engine with the SDK and a thread-safe list of the events its handlers saw.
class AdsSdkTest : public ::testing::Test {
protected:
    Engine engine;
    AdsSdk& sdk = engine.service<AdsSdk>();
    std::mutex mutex;
    std::vector<Raised> raised;
    // Taken while the fixture is built on the test's own thread, to tell SDK callbacks apart from
    // frame loop work.
    const std::thread::id mainThread = std::this_thread::get_id();

    // Text that does not parse is reported as a failure and never reaches the SDK.
    void configure(const std::string& text) {
        AdsScript script;
        ASSERT_FALSE(AdsScript::parse(text, script).has_value());
        sdk.configure(script);
    }
    // The default of -1 marks an event that carries no error code. The time is the SDK's clock at
    // the moment the handler runs, not the moment the test looks.
    void note(std::string what, int code = -1) {
        std::lock_guard lock(mutex);
        raised.push_back(Raised{std::move(what), std::this_thread::get_id(), sdk.now(), code});
    }
    // The name is captured by value because the handler runs long after the argument is gone.
    std::function<void()> noting(const std::string& what) {
        return [this, what] { note(what); };
    }
    std::function<void(const AdError&)> notingError(const std::string& what) {
        return [this, what](const AdError& error) { note(what, error.code); };
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.runFrame(kFrame);
    }
    // Copies the names under the lock, in the order they were raised, so callers can compare the
    // list without holding it.
    std::vector<std::string> names() {
        std::lock_guard lock(mutex);
        std::vector<std::string> found;
        for (const Raised& r : raised) found.push_back(r.what);
        return found;
    }
    // The earliest entry with this name, or null when none has been noted yet; the wall clock test
    // polls on that null.
    const Raised* first(const std::string& what) {
        std::lock_guard lock(mutex);
        for (const Raised& r : raised) {
            if (r.what == what) return &r;
        }
        return nullptr;
    }
    // Handlers are attached before the ad is returned, so they are in place before a test can call
    // loadAd or show.
    std::shared_ptr<InterstitialAd> interstitial() {
        auto ad = InterstitialAd::create(sdk, "unit/interstitial");
        ad->OnAdLoaded += noting("loaded");
        ad->OnAdFailedToLoad += notingError("failed-to-load");
        ad->OnAdOpening += noting("opening");
        ad->OnAdFailedToShow += notingError("failed-to-show");
        ad->OnAdClosed += noting("closed");
        ad->OnAdLeavingApplication += noting("leaving");
        return ad;
    }
    // Failed loads and leaving the application are not noted here, so they would not appear in
    // names().
    std::shared_ptr<RewardedAd> rewarded() {
        auto ad = RewardedAd::create(sdk, "unit/rewarded");
        ad->OnAdLoaded += noting("loaded");
        ad->OnAdFailedToShow += notingError("failed-to-show");
        ad->OnAdOpening += noting("opening");
        ad->OnAdClosed += noting("closed");
        ad->OnUserEarnedReward += [this](const AdReward&) { note("reward"); };
        return ad;
    }
};

TEST_F(AdsSdkTest, InitialisationCompletesOnTheSdkThreadAfterItsDelay) {
    configure("init delay 0.5");
    std::thread::id callbackThread;
    double completedAt = -1.0;
    sdk.initialize([&](const InitializationStatus& status) {
        callbackThread = std::this_thread::get_id();
        completedAt = status.completedAt;
    });
    // 25 frames stop short of the 0.5 s delay; the ten after them reach 0.58 s.
    frames(25);  // 0.42 s
    EXPECT_FALSE(sdk.isInitialized());
    frames(10);
    ASSERT_TRUE(sdk.isInitialized());
    EXPECT_NE(callbackThread, mainThread);
    EXPECT_GE(completedAt, 0.5);
    // Time moves in frame steps, so completion may come a little after the delay, here by less
    // than two frames.
    EXPECT_LT(completedAt, 0.5 + 2 * kFrame);
}

TEST_F(AdsSdkTest, TheExecutorRunsQueuedActionsInOrderOnTheFrameLoopOnce) {
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    std::thread other([&] {
        for (int i = 0; i < 3; ++i)
            sdk.executeInUpdate([&, i] {
                ran.push_back(i);
                threads.push_back(std::this_thread::get_id());
                if (i == 2) sdk.executeInUpdate([&] { ran.push_back(99); });  // waits for the next frame
            });
    });
    // Joining first means that the three actions are queued before a frame runs, so the empty list
    // below shows that queueing alone runs nothing.
    other.join();
    EXPECT_TRUE(ran.empty());
    // The first frame runs 0, 1 and 2. The action that 2 queues while running is left for the
    // second frame, and the third frame adds nothing because finished actions are gone from the
    // queue.
    frames(1);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    for (std::thread::id id : threads) EXPECT_EQ(id, mainThread);
    frames(1);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 99}));
    frames(1);
    EXPECT_EQ(ran.size(), 4u);
}

TEST_F(AdsSdkTest, LoadsCompleteOrFailAfterTheirLatencyOnTheSdkThread) {
    struct Case {
        const char* script;
        const char* unit;
        const char* event;
        int code;
    } cases[] = {
        {"interstitial results fill", "unit", "loaded", -1},                         // scripted fill
        {"interstitial results 2", "unit", "failed-to-load", 2},                     // scripted network error
        {"interstitial fill 0\ninterstitial error 7", "unit", "failed-to-load", 7},  // nothing fills
        {"interstitial fill 1", "", "failed-to-load", AdError::kInvalidRequest},     // no unit id
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A separate engine per row starts the SDK clock at zero, which the time bounds below rely
        // on.
        Engine local;
        AdsSdk& localSdk = local.service<AdsSdk>();
        AdsScript script;
        // The row's lines are appended to a shared start that sets no initialisation delay and a
        // latency between 0.2 and 0.4 s.
        ASSERT_FALSE(AdsScript::parse(std::string("init delay 0\ninterstitial latency 0.2 0.4\n") + c.script, script));
        localSdk.configure(script);
        std::mutex m;
        std::vector<Raised> seen;
        auto ad = InterstitialAd::create(localSdk, c.unit);
        auto record = [&](const char* what, int code) {
            std::lock_guard lock(m);
            seen.push_back(Raised{what, std::this_thread::get_id(), localSdk.now(), code});
        };
        ad->OnAdLoaded += [&] { record("loaded", -1); };
        ad->OnAdFailedToLoad += [&](const AdError& e) { record("failed-to-load", e.code); };
        // Moves the clock to one frame before the request, so latency is measured from 1/60 s.
        local.runFrame(kFrame);
        ad->loadAd(AdRequestBuilder().build());
        // 40 frames are 0.67 s, well past the longest latency, so a second event would also have
        // been seen by the size check.
        for (int i = 0; i < 40; ++i) local.runFrame(kFrame);
        std::lock_guard lock(m);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].what, c.event);
        EXPECT_EQ(seen[0].code, c.code);
        EXPECT_NE(seen[0].thread, mainThread);
        // The window runs from 0.217 s, one frame plus 0.2, to 0.433 s, one frame plus 0.4 and one
        // more frame for the step in which the event falls due.
        EXPECT_GE(seen[0].time, kFrame + 0.2 - 1e-6);
        EXPECT_LE(seen[0].time, kFrame + 0.4 + kFrame + 1e-6);
        EXPECT_EQ(ad->isLoaded(), seen[0].what == std::string("loaded"));
    }
}

TEST_F(AdsSdkTest, LatencyAndFillDrawsFollowTheSeed) {
    // Returns which of 20 banners were filled for a seed, read from whether they are on screen at
    // the end.
    auto drawTimes = [](std::uint32_t seed) {
        Engine local;
        AdsSdk& localSdk = local.service<AdsSdk>();
        AdsScript script;
        script.seed = seed;
        script.initDelay = 0.0f;
        AdBehaviour& banner = script.of(AdKind::Banner);
        banner.latencyMin = 0.1f;
        banner.latencyMax = 1.0f;
        banner.fill = 0.5f;
        localSdk.configure(script);
        // Holds the banners until their state is read after the frames.
        std::vector<std::shared_ptr<BannerView>> banners;
        for (int i = 0; i < 20; ++i) {
            banners.push_back(BannerView::create(localSdk, "b", AdSize::banner(), AdPosition::Top));
            banners.back()->loadAd(AdRequest{});
        }
        // 80 frames are 1.33 s, past the longest latency of 1 s, so a banner still off screen was
        // not filled rather than late.
        for (int i = 0; i < 80; ++i) local.runFrame(kFrame);
        std::vector<bool> filled;
        filled.reserve(banners.size());
        for (auto& banner : banners) filled.push_back(banner->onScreen());
        return filled;
    };
    const auto a = drawTimes(5);
    EXPECT_EQ(a, drawTimes(5));
    EXPECT_NE(a, drawTimes(6));
    // Both outcomes must occur with seed 5; a pattern of only fills or only failures would make
    // the comparisons above say little.
    EXPECT_GT(std::count(a.begin(), a.end(), true), 0);
    EXPECT_GT(std::count(a.begin(), a.end(), false), 0);
}

TEST_F(AdsSdkTest, AFullScreenAdCoversTheGameUntilTheUserClosesIt) {
    configure("init delay 0\ninterstitial latency 0.1\ninterstitial close 2\ninterstitial click 1");
    auto ad = interstitial();
    ad->loadAd(AdRequest{});
    // 10 frames are 0.17 s, past the 0.1 s latency.
    frames(10);
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    // Showing takes effect within the call, before another frame, and uses up the loaded ad.
    EXPECT_TRUE(sdk.fullScreenAdOpen());
    EXPECT_FALSE(ad->isLoaded());
    frames(100);  // 1.67 s
    EXPECT_TRUE(sdk.fullScreenAdOpen());
    // Brings the total to 130 frames, 2.17 s, past the scripted close at 2 s. The click at 1 s
    // puts "leaving" between opening and closed, and does not close the ad.
    frames(30);
    EXPECT_FALSE(sdk.fullScreenAdOpen());
    EXPECT_EQ(names(), (std::vector<std::string>{"loaded", "opening", "leaving", "closed"}));
    EXPECT_NEAR(first("closed")->time - first("opening")->time, 2.0, 2 * kFrame);
    const AdsStats stats = sdk.stats();
    EXPECT_EQ(stats.interstitialsShown, 1);
    EXPECT_EQ(stats.raisedCount(AdKind::Interstitial, AdEventKind::Closed), 1);
}

TEST_F(AdsSdkTest, ARewardedAdPaysBeforeItClosesOnlyWhenWatchedToTheEnd) {
    for (const char* reward : {"yes", "no"}) {
        SCOPED_TRACE(reward);
        // The fixture lives through both passes, so without this the second list would begin with
        // the events of the first.
        raised.clear();
        configure(std::string("init delay 0\nrewarded latency 0.1\nrewarded close 1\nrewarded reward ") + reward);
        auto ad = rewarded();
        ad->loadAd(AdRequest{});
        frames(10);
        ad->show();
        // 70 frames are 1.17 s, enough for the ad to close at 1 s and for the reward, when there
        // is one, to come before that.
        frames(70);
        if (std::string(reward) == "yes")
            EXPECT_EQ(names(), (std::vector<std::string>{"loaded", "opening", "reward", "closed"}));
        else EXPECT_EQ(names(), (std::vector<std::string>{"loaded", "opening", "closed"}));
    }
}

TEST_F(AdsSdkTest, ShowingAnAdThatCannotShowRaisesFailedToShow) {
    // The interstitial stays open for 5 s, longer than the frames run here, so it still covers the
    // game when the second ad is tried.
    configure("init delay 0\ninterstitial latency 0.1\ninterstitial close 5\nrewarded latency 0.1");
    // Not loaded yet.
    auto early = interstitial();
    early->show();
    frames(1);
    // Loaded, shown, shown again (while it shows, and the covered game shows a second one).
    auto used = interstitial();
    used->loadAd(AdRequest{});
    auto second = rewarded();
    second->loadAd(AdRequest{});
    frames(10);
    used->show();
    // Refused as already used, while the rewarded ad on the next line is refused because another
    // ad is showing. The two cases have different codes even though the same ad is on screen.
    used->show();
    second->show();
    frames(1);
    // Destroyed.
    auto gone = interstitial();
    gone->destroy();
    gone->show();
    frames(1);
    std::vector<int> codes;
    {
        std::lock_guard lock(mutex);
        for (const Raised& r : raised) {
            if (r.what == "failed-to-show") codes.push_back(r.code);
        }
    }
    // The codes come in the order of the refused calls, so this also checks which call got which
    // reason.
    EXPECT_EQ(codes, (std::vector<int>{AdError::kNotReady, AdError::kAlreadyUsed, AdError::kAnotherAdShowing,
                                       AdError::kDestroyed}));
    EXPECT_EQ(sdk.stats().failedShows, 4);
    EXPECT_TRUE(second->isLoaded());  // refused while covered, still usable
}

TEST_F(AdsSdkTest, ADestroyedAdRaisesNothingMoreAndLeavesTheScreen) {
    configure("init delay 0\ninterstitial latency 0.2\ninterstitial close 5");
    auto pending = interstitial();
    pending->loadAd(AdRequest{});
    // Destroyed before its 0.2 s latency is over. The single "loaded" in the final list therefore
    // belongs to the second ad.
    pending->destroy();
    auto showing = interstitial();
    showing->loadAd(AdRequest{});
    frames(20);
    showing->show();
    EXPECT_TRUE(sdk.fullScreenAdOpen());
    // Gives the SDK a frame to raise "opening" before the ad is destroyed.
    frames(1);
    showing->destroy();
    EXPECT_FALSE(sdk.fullScreenAdOpen());
    // 400 frames are 6.67 s, past the scripted close at 5 s, so a "closed" from the destroyed ad
    // would have appeared by now.
    frames(400);
    EXPECT_EQ(names(), (std::vector<std::string>{"loaded", "opening"}));
}

TEST_F(AdsSdkTest, ABannerAppearsWhenLoadedAndNotHiddenAndAClickOpensAndReturns) {
    configure("init delay 0\nbanner latency 0.1\nbanner click 1\nbanner close 2");
    auto banner = BannerView::create(sdk, "unit/banner", AdSize::banner(), AdPosition::Bottom);
    banner->OnAdOpening += noting("opening");
    banner->OnAdLeavingApplication += noting("leaving");
    banner->OnAdClosed += noting("closed");
    // Hidden before the load, so the banner fills without appearing and is not counted as shown.
    banner->hide();
    banner->loadAd(AdRequest{});
    frames(10);
    EXPECT_FALSE(banner->onScreen());
    EXPECT_EQ(sdk.stats().bannersShown, 0);
    // Reveals the banner already loaded, at once and without another request; the shown count
    // rises here, not at the load.
    banner->show();
    EXPECT_TRUE(banner->onScreen());
    EXPECT_EQ(sdk.stats().bannersShown, 1);
    // 200 frames are 3.33 s: the click comes 1 s after the banner appears and the return 2 s after
    // the click.
    frames(200);
    EXPECT_EQ(names(), (std::vector<std::string>{"opening", "leaving", "closed"}));
    EXPECT_NEAR(first("closed")->time - first("opening")->time, 2.0, 2 * kFrame);
    banner->destroy();
    // These three calls on a destroyed banner do nothing except raise the ignored count to 3; the
    // first destroy is not counted. The size can still be read afterwards.
    banner->show();
    banner->hide();
    banner->destroy();
    EXPECT_FALSE(banner->onScreen());
    EXPECT_EQ(sdk.stats().ignoredCalls, 3);
    EXPECT_EQ(banner->size(), (AdSize{320, 50}));
}

TEST_F(AdsSdkTest, EveryRequestIsRecordedWithItsExtrasTagAndTime) {
    configure("init delay 0.25");
    // 3 frames are 0.05 s, before initialisation at 0.25 s, so requests are recorded when made and
    // not when the SDK is ready.
    frames(3);
    auto ad = RewardedAd::create(sdk, "unit/r");
    // The same extra is added twice and must end up as one entry.
    ad->loadAd(
        AdRequestBuilder().tagForChildDirectedTreatment(false).addExtra("npa", "1").addExtra("npa", "1").build());
    BannerView::create(sdk, "unit/b", AdSize::banner(), AdPosition::Top)->loadAd(AdRequestBuilder().build());
    const std::vector<AdRequestRecord> records = sdk.requests();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, AdKind::Rewarded);
    EXPECT_EQ(records[0].adUnitId, "unit/r");
    ASSERT_EQ(records[0].request.extras.size(), 1u);
    EXPECT_EQ(*records[0].request.extra("npa"), "1");
    // An explicit false is kept apart from a tag that was never set, which stays empty in the
    // second record.
    EXPECT_EQ(records[0].request.tagForChildDirectedTreatment, std::optional<bool>(false));
    EXPECT_NEAR(records[0].time, 3 * kFrame, 1e-6);
    EXPECT_EQ(records[1].kind, AdKind::Banner);
    EXPECT_EQ(records[1].request.extra("npa"), nullptr);
    EXPECT_FALSE(records[1].request.tagForChildDirectedTreatment.has_value());
    EXPECT_EQ(sdk.stats().requests, 2);
}

TEST_F(AdsSdkTest, LoadsBeforeInitialisationWaitForIt) {
    configure("init delay 1\ninterstitial latency 0.1");
    auto ad = interstitial();
    ad->loadAd(AdRequest{});
    // 70 frames are 1.17 s, just past the 1.1 s at which the load is due.
    frames(70);
    ASSERT_NE(first("loaded"), nullptr);
    // The latency starts at initialisation, 1 s plus 0.1 s, and not at the loadAd call made at
    // time zero.
    EXPECT_GE(first("loaded")->time, 1.1 - 1e-6);
    EXPECT_TRUE(sdk.isInitialized());
}

TEST_F(AdsSdkTest, WithTheWallClockEventsArriveWithoutTheFrameLoop) {
    // Set before the script and the load, so their delays are measured in real time; runFrame is
    // never called in this test.
    sdk.setClock(AdsSdk::Clock::Wall);
    configure("init delay 0\ninterstitial latency 0.001");
    auto ad = interstitial();
    ad->loadAd(AdRequest{});
    // Polls with sleeps of at least 1 ms and stops at the first event, so about two seconds pass
    // before the test gives up.
    for (int i = 0; i < 2000 && !first("loaded"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(first("loaded"), nullptr);
    EXPECT_NE(first("loaded")->thread, mainThread);
}

}  // namespace
}  // namespace lanesplit
