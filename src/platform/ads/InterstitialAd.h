/*
 * A full-screen ad that adds one event of its own, leaving-application, to those of its base.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdError.h"
#include "platform/ads/AdEvent.h"
#include "platform/ads/FullScreenAd.h"

namespace lanesplit {

// A full-screen ad shown between screens of the game.
class InterstitialAd : public FullScreenAd {
public:
    static std::shared_ptr<InterstitialAd> create(AdsSdk& sdk, std::string adUnitId);

    AdEvent<> OnAdLeavingApplication;

protected:
    void raiseFullScreenOwn(AdEventKind event) override;

private:
    // Private, so outside code has to go through create() and the ad is held by a shared_ptr from
    // the start.
    InterstitialAd(AdsSdk& sdk, std::string adUnitId) : FullScreenAd(sdk, AdKind::Interstitial, std::move(adUnitId)) {}
};

}  // namespace lanesplit
