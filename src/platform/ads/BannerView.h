#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdError.h"
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdObject.h"
#include "platform/ads/AdPosition.h"
#include "platform/ads/AdSize.h"

namespace lanesplit {

// A banner at a fixed place on the screen. It appears once it has loaded and while it is not
// hidden; show and hide of a destroyed banner do nothing. A click (as scripted) raises opening and
// leaving-application, and closed when the user comes back.
class BannerView : public AdObject {
public:
    static std::shared_ptr<BannerView> create(AdsSdk& sdk, std::string adUnitId, AdSize size, AdPosition position);

    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

    void show();
    void hide();
    // Loaded, not hidden, not destroyed.
    bool onScreen() const;

    AdEvent<> OnAdLeavingApplication;

protected:
    void raiseOwn(AdEventKind event, const AdError& error) override;
    void loadedLocked() override;

private:
    BannerView(AdsSdk& sdk, std::string adUnitId, AdSize size, AdPosition position);
    void appearLocked();

    const AdSize size_;
    const AdPosition position_;
    bool hidden_ = false;
    bool appeared_ = false;
};

}  // namespace lanesplit
