#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdError.h"
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdReward.h"
#include "platform/ads/FullScreenAd.h"

namespace lanesplit {

// A full-screen video that pays a reward when the user watches it to the end.
class RewardedAd : public FullScreenAd {
public:
    static std::shared_ptr<RewardedAd> create(AdsSdk& sdk, std::string adUnitId);

    AdEvent<const AdReward&> OnUserEarnedReward;

protected:
    void raiseFullScreenOwn(AdEventKind event) override;

private:
    RewardedAd(AdsSdk& sdk, std::string adUnitId) : FullScreenAd(sdk, AdKind::Rewarded, std::move(adUnitId)) {}
};

}  // namespace lanesplit
