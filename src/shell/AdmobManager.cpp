#include "shell/AdmobManager.h"

#include <mutex>
#include <utility>

#include "platform/ads/AdRequestBuilder.h"
#include "platform/ads/AdsSdk.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Preferences.h"

namespace lanesplit {

// What the SDK's handlers hold instead of the manager: the SDK (set before any handler exists,
// never changed) and the manager, cleared when it goes. Ad handlers only read the SDK on its
// thread; the manager is read on the main thread, where it is also cleared. The initialisation
// callback calls into the manager on the SDK's thread, so it holds `mutex` while it does.
struct AdmobManager::SdkRelay {
    AdsSdk* sdk = nullptr;
    AdmobManager* manager = nullptr;
    std::mutex mutex;
};

template <class... Args>
std::function<void(Args...)> AdmobManager::onFrameLoop(std::function<void()> effect) const {
    return [relay = relay_, effect = std::move(effect)](Args...) {
        relay->sdk->executeInUpdate([relay, effect] {
            if (relay->manager) effect();
        });
    };
}

AdmobManager* AdmobManager::Instance(Engine& engine) { return engine.singleton<AdmobManager>(); }

AdmobManager::AdmobManager() : relay_(std::make_shared<SdkRelay>()) {}

AdmobManager::~AdmobManager() { detachFromSdk(); }

void AdmobManager::detachFromSdk() {
    std::lock_guard lock(relay_->mutex);
    relay_->manager = nullptr;
}

void AdmobManager::awake() {
    AdmobManager* existing = Instance(engine());
    if (existing && existing != this) {
        removedAsSecond_ = true;
        scene().destroy(gameObject());
    } else {
        engine().registerSingleton(*this);
        relay_->manager = this;
    }
    relay_->sdk = &engine().service<AdsSdk>();
    scene().dontDestroyOnLoad(gameObject());
    // The stored choice is read at creation, not before the first frame: a component that starts
    // earlier in the same frame (the race director) may already have a request built.
    if (engine().service<Preferences>().getInt("consent", 0) == 1) adsConsent = true;
}

void AdmobManager::start() {
    // A second manager is on its way out at the end of this frame: it must not start the SDK or
    // request ads beside the first one.
    if (removedAsSecond_) return;
    relay_->sdk->initialize([relay = relay_](const InitializationStatus& status) {
        std::lock_guard lock(relay->mutex);
        if (relay->manager) relay->manager->HandleInitCompleteAction(status);
    });
    OnUserEarnedRewardEvent.addListener([this] { OnUserEarnedReward(); });
}

void AdmobManager::onDestroy() { detachFromSdk(); }

void AdmobManager::HandleInitCompleteAction(const InitializationStatus& status) {
    (void)status;
    relay_->sdk->executeInUpdate([relay = relay_] {
        AdmobManager* manager = relay->manager;
        if (!manager) return;
        manager->IsInitializated = true;
        manager->RequestAndLoadRewardedAd();
        manager->RequestAndLoadInterstitialAd(manager->interstitialWanted_);
        manager->RequestBannerAd(false);  // a banner at the top as soon as the SDK is ready
    });
}

AdRequest AdmobManager::CreateAdRequest() {
    AdRequestBuilder builder;
    builder.tagForChildDirectedTreatment(false);
    if (adsConsent) builder.addExtra("npa", "1");
    return builder.build();
}

void AdmobManager::RequestBannerAd(bool isBottom) {
    if (bannerView) bannerView->destroy();
    bannerView = BannerView::create(*relay_->sdk, bannerAdUnitId, AdSize::banner(),
                                    isBottom ? AdPosition::Bottom : AdPosition::Top);
    bannerView->OnAdFailedToLoad += onFrameLoop<const AdError&>([this] { OnAdFailedToLoadEvent.invoke(); });
    bannerView->OnAdOpening += onFrameLoop([this] { OnAdOpeningEvent.invoke(); });
    bannerView->OnAdClosed += onFrameLoop([this] { OnAdClosedEvent.invoke(); });
    bannerView->OnAdLeavingApplication += onFrameLoop([this] { OnAdLeavingApplicationEvent.invoke(); });
    bannerView->loadAd(CreateAdRequest());
    bannerView->show();
}

void AdmobManager::ShowBannerTop() { RequestBannerAd(false); }

void AdmobManager::ShowBannerBottom() { RequestBannerAd(true); }

void AdmobManager::HideBanner() {
    if (bannerView) bannerView->hide();
}

void AdmobManager::DestroyBannerAd() {
    if (!bannerView) return;
    bannerView->destroy();
    bannerView.reset();  // a later hide or show finds no banner instead of a destroyed one
}

void AdmobManager::MyOnAdLoaded(bool MustShow) {
    if (MustShow && bannerView) bannerView->show();
}

void AdmobManager::RequestAndLoadInterstitialAd(bool MustShow) {
    interstitialWanted_ = MustShow;
    if (interstitialAd) interstitialAd->destroy();
    interstitialAd = InterstitialAd::create(*relay_->sdk, interstitialAdUnitId);
    interstitialAd->OnAdLoaded += onFrameLoop([this, MustShow] { OnInterstitialLoaded(MustShow); });
    interstitialAd->OnAdFailedToLoad += onFrameLoop<const AdError&>([this] { OnAdFailedToLoadEvent.invoke(); });
    interstitialAd->OnAdOpening += onFrameLoop([this] { OnAdOpeningEvent.invoke(); });
    interstitialAd->OnAdClosed += onFrameLoop([this] { OnInterstitialClosed(); });
    interstitialAd->OnAdLeavingApplication += onFrameLoop([this] { OnAdLeavingApplicationEvent.invoke(); });
    interstitialAd->loadAd(CreateAdRequest());
}

void AdmobManager::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->isLoaded()) {
        interstitialAd->show();
        interstitialWanted_ = false;
    } else {
        RequestAndLoadInterstitialAd(true);
    }
}

void AdmobManager::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->destroy();
}

void AdmobManager::OnInterstitialClosed() { RequestAndLoadInterstitialAd(false); }

void AdmobManager::OnInterstitialLoaded(bool MustShow) {
    if (MustShow) ShowInterstitialAd();
}

void AdmobManager::RequestAndLoadRewardedAd() {
    MustReward = false;
    rewardedAd = RewardedAd::create(*relay_->sdk, rewardedAdUnitId);
    rewardedAd->OnAdLoaded += onFrameLoop([this] { OnAdLoadedEvent.invoke(); });
    rewardedAd->OnAdFailedToLoad += onFrameLoop<const AdError&>([this] { OnFailedLoad(); });
    rewardedAd->OnAdOpening += onFrameLoop([this] { OnAdOpeningEvent.invoke(); });
    // A shown (or unshowable) rewarded ad is spent: a fresh one is loaded so later rewards can come.
    rewardedAd->OnAdFailedToShow += onFrameLoop<const AdError&>([this] {
        OnFailedShow();
        RequestAndLoadRewardedAd();
    });
    rewardedAd->OnAdClosed += onFrameLoop([this] {
        OnAdsClosed();
        RequestAndLoadRewardedAd();
    });
    rewardedAd->OnUserEarnedReward += onFrameLoop<const AdReward&>([this] { OnUserEarnedReward(); });
    rewardedAd->loadAd(CreateAdRequest());
}

void AdmobManager::ShowRewardedAd(std::function<void()> action) {
    if (rewardedAd) rewardedAd->show();
    else ShowInterstitialAd();
    rewardVideoAction = std::move(action);
}

void AdmobManager::OnUserEarnedReward() {
    if (rewardVideoAction) {
        // Taken out before it runs, so a callback that stores a new one keeps it.
        std::function<void()> action = std::move(rewardVideoAction);
        rewardVideoAction = nullptr;
        action();
    }
    MustReward = true;
}

void AdmobManager::OnFailedLoad() {}

void AdmobManager::OnFailedShow() {}

void AdmobManager::OnAdsClosed() {}

void AdmobManager::CanShowAds() {
    if (!mustShowAd) return;
    ShowInterstitialAd();
    timer = 0.0f;
    mustShowAd = false;
}

void AdmobManager::ResetAdsCounters() {
    timer = 0.0f;
    mustShowAd = false;
}

void AdmobManager::update() {
    if (!MustReward) return;
    if (rewardVideoAction) rewardVideoAction();
    MustReward = false;
}

void AdmobManager::visitFields(FieldVisitor& v) {
    v.field("adsConsent", adsConsent);
    v.field("MustReward", MustReward);
    v.field("IsInitializated", IsInitializated);
    v.field("mustShowAd", mustShowAd);
    v.field("timeMax", timeMax);
    v.field("timer", timer);
    v.field("bannerAdUnitId", bannerAdUnitId);
    v.field("interstitialAdUnitId", interstitialAdUnitId);
    v.field("rewardedAdUnitId", rewardedAdUnitId);
}

}  // namespace lanesplit
