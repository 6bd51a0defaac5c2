/*
 * Creates interstitials already owned by a shared_ptr, and of the kind-specific events its base
 * hands over raises leaving-application and drops the rest.
 */
#include "platform/ads/InterstitialAd.h"

#include <utility>

namespace lanesplit {

std::shared_ptr<InterstitialAd> InterstitialAd::create(AdsSdk& sdk, std::string adUnitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(sdk, std::move(adUnitId)));
}

void InterstitialAd::raiseFullScreenOwn(AdEventKind event) {
    if (event == AdEventKind::LeavingApplication) OnAdLeavingApplication.raise();
}

}  // namespace lanesplit
