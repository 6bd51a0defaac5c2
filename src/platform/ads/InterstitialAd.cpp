#include "platform/ads/InterstitialAd.h"

#include <utility>

namespace lanesplit {

std::shared_ptr<InterstitialAd> InterstitialAd::create(AdsSdk& sdk, std::string adUnitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(sdk, std::move(adUnitId)));
}

void InterstitialAd::raise(AdEventKind event, const AdError& error) {
    switch (event) {
        case AdEventKind::Loaded:
            OnAdLoaded.raise();
            break;
        case AdEventKind::FailedToLoad:
            OnAdFailedToLoad.raise(error);
            break;
        case AdEventKind::Opening:
            OnAdOpening.raise();
            break;
        case AdEventKind::FailedToShow:
            OnAdFailedToShow.raise(error);
            break;
        case AdEventKind::Closed:
            OnAdClosed.raise();
            break;
        case AdEventKind::LeavingApplication:
            OnAdLeavingApplication.raise();
            break;
        case AdEventKind::EarnedReward:
            break;
    }
}

}  // namespace lanesplit
