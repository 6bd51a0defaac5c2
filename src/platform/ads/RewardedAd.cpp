#include "platform/ads/RewardedAd.h"

#include <utility>

namespace lanesplit {

std::shared_ptr<RewardedAd> RewardedAd::create(AdsSdk& sdk, std::string adUnitId) {
    return std::shared_ptr<RewardedAd>(new RewardedAd(sdk, std::move(adUnitId)));
}

void RewardedAd::raise(AdEventKind event, const AdError& error) {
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
        case AdEventKind::EarnedReward:
            OnUserEarnedReward.raise(AdReward{});
            break;
        case AdEventKind::LeavingApplication:
            break;
    }
}

}  // namespace lanesplit
