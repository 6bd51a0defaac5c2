#pragma once

#include <string>

#include "platform/ads/AdError.h"
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdObject.h"

namespace lanesplit {

// An ad that covers the game while it shows (interstitial, rewarded). It shows once: show() on one
// that is not loaded, already shown, destroyed, or while another full-screen ad is open raises
// failed-to-show instead. Once shown it raises opening, then (as the user behaves) the click or the
// reward, and closed when the user closes it.
class FullScreenAd : public AdObject {
public:
    bool isLoaded() const;
    void show();

    AdEvent<const AdError&> OnAdFailedToShow;

protected:
    FullScreenAd(AdsSdk& sdk, AdKind kind, std::string adUnitId);
    void destroyedLocked() override;
    // Raises failed-to-show here; the kind's other own events through raiseFullScreenOwn().
    void raiseOwn(AdEventKind event, const AdError& error) final;
    virtual void raiseFullScreenOwn(AdEventKind event) = 0;

private:
    void finishShowing();
};

}  // namespace lanesplit
