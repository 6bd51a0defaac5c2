/*
 * Creates rewarded ads already owned by a shared_ptr, and answers an earned-reward event by
 * raising OnUserEarnedReward with a default-constructed AdReward.
 */
#include "platform/ads/RewardedAd.h"

#include <utility>

namespace lanesplit {

std::shared_ptr<RewardedAd> RewardedAd::create(AdsSdk& sdk, std::string adUnitId) {
    return std::shared_ptr<RewardedAd>(new RewardedAd(sdk, std::move(adUnitId)));
}

void RewardedAd::raiseFullScreenOwn(AdEventKind event) {
    if (event == AdEventKind::EarnedReward) OnUserEarnedReward.raise(AdReward{});
}

}  // namespace lanesplit
