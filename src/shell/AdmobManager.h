#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdError.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InitializationStatus.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneEvent.h"

namespace lanesplit {

class AdsSdk;
class Engine;

// The one component through which the game shows ads: a banner, interstitials re-armed after each
// showing, and a rewarded video whose reward runs a caller's callback. A singleton that survives
// scene loads; a second manager removes itself.
//
// Every SDK event is handed to the frame loop through the SDK's next-frame executor, so all its
// effects (scene events, new requests, the reward step) happen on the main thread, in the order
// the SDK raised them.
class AdmobManager : public ComponentOf<AdmobManager> {
public:
    // The single manager (the engine's singleton entry, `_instance`), or none.
    static AdmobManager* Instance(Engine& engine);

    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<InterstitialAd> interstitialAd;
    std::shared_ptr<RewardedAd> rewardedAd;
    // Raised when the rewarded ad has loaded.
    SceneEvent OnAdLoadedEvent;
    // Raised when a banner or an interstitial fails to load.
    SceneEvent OnAdFailedToLoadEvent;
    // Raised when a banner, an interstitial or the rewarded ad opens.
    SceneEvent OnAdOpeningEvent;
    // Never raised by the manager.
    SceneEvent OnAdFailedToShowEvent;
    // Raised only from outside; the manager listens to it (the reward step).
    SceneEvent OnUserEarnedRewardEvent;
    // Raised when the banner closes.
    SceneEvent OnAdClosedEvent;
    // Raised when a banner or an interstitial sends the user out of the game.
    SceneEvent OnAdLeavingApplicationEvent;
    // The stored preference "consent" is 1.
    bool adsConsent = false;
    // A reward was earned; the next frame runs the reward callback.
    bool MustReward = false;
    // The SDK has finished initialising.
    bool IsInitializated = false;
    // An interstitial is due at the next CanShowAds.
    bool mustShowAd = false;
    // Pacing interval (not read by the manager).
    float timeMax = 180.0f;  // s
    // Pacing counter (only cleared by the manager).
    float timer = 0.0f;  // s
    // Runs when the current rewarded video pays out.
    std::function<void()> rewardVideoAction;

    // Ad unit identifiers, settings of the game's ad account (scene data). By default the ad
    // network's public test units, which never pay.
    std::string bannerAdUnitId = "ca-app-pub-3940256099942544/6300978111";
    std::string interstitialAdUnitId = "ca-app-pub-3940256099942544/1033173712";
    std::string rewardedAdUnitId = "ca-app-pub-3940256099942544/5224354917";

    AdmobManager();
    ~AdmobManager() override;

    // The SDK's initialisation callback (on the SDK's thread): hands the rest to the frame loop.
    void HandleInitCompleteAction(const InitializationStatus& status);
    AdRequest CreateAdRequest();
    void RequestBannerAd(bool isBottom);
    void ShowBannerTop();
    void ShowBannerBottom();
    void HideBanner();
    void DestroyBannerAd();
    void MyOnAdLoaded(bool MustShow);
    void RequestAndLoadInterstitialAd(bool MustShow);
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void OnInterstitialClosed();
    void OnInterstitialLoaded(bool MustShow);
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd(std::function<void()> action);
    void OnUserEarnedReward();
    void OnFailedLoad();
    void OnFailedShow();
    void OnAdsClosed();
    void CanShowAds();
    void ResetAdsCounters();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void visitFields(FieldVisitor& v) override;

private:
    struct SdkRelay;

    // An SDK handler (run on the SDK's thread) that queues `effect` for the frame loop; the effect
    // is dropped if this manager is gone by then.
    template <class... Args>
    std::function<void(Args...)> onFrameLoop(std::function<void()> effect) const;
    void detachFromSdk();

    std::shared_ptr<SdkRelay> relay_;
    bool removedAsSecond_ = false;
    // An interstitial was asked to show on load and has not shown yet: the initialisation's fresh
    // interstitial takes the request over instead of dropping it.
    bool interstitialWanted_ = false;
};

}  // namespace lanesplit
