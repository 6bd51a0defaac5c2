/*
 * Tracks when a banner first becomes visible and schedules its scripted click from that moment.
 * Loading and show() both lead to appearLocked(), so whichever comes last, the load or the
 * unhiding, triggers it. The flags are guarded by the SDK's mutex.
 */
#include "platform/ads/BannerView.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/ads/AdsSdk.h"

namespace lanesplit {

BannerView::BannerView(AdsSdk& sdk, std::string adUnitId, AdSize size, AdPosition position)
    : AdObject(sdk, AdKind::Banner, std::move(adUnitId)), size_(size), position_(position) {}

std::shared_ptr<BannerView> BannerView::create(AdsSdk& sdk, std::string adUnitId, AdSize size, AdPosition position) {
    return std::shared_ptr<BannerView>(new BannerView(sdk, std::move(adUnitId), size, position));
}

void BannerView::show() {
    std::lock_guard lock(sdk_.mutex());
    if (destroyed_) {
        ++sdk_.statsLocked().ignoredCalls;
        return;
    }
    hidden_ = false;
    // Before the load completes, clearing the flag is enough: loadedLocked() will make the banner
    // appear.
    if (state_ == State::Loaded) appearLocked();
}

void BannerView::hide() {
    std::lock_guard lock(sdk_.mutex());
    if (destroyed_) {
        ++sdk_.statsLocked().ignoredCalls;
        return;
    }
    hidden_ = true;
}

bool BannerView::onScreen() const {
    std::lock_guard lock(sdk_.mutex());
    return !destroyed_ && !hidden_ && state_ == State::Loaded;
}

void BannerView::loadedLocked() {
    if (!hidden_) appearLocked();
}

// The first time the banner is on screen: counted, and a scripted click is due.
void BannerView::appearLocked() {
    // Hiding and showing again must not count the banner twice or schedule a second click.
    if (appeared_) return;
    appeared_ = true;
    ++sdk_.statsLocked().bannersShown;
    const AdBehaviour& behaviour = sdk_.behaviourLocked(AdKind::Banner);
    if (behaviour.clickAfter < 0.0f) return;
    // Appearing at 10 with a click after 2 and a close after 3 gives opening and leaving at 12 and
    // closed at 15.
    const double clickAt = sdk_.nowLocked() + behaviour.clickAfter;
    emitLaterLocked(clickAt, AdEventKind::Opening);
    emitLaterLocked(clickAt, AdEventKind::LeavingApplication);
    emitLaterLocked(clickAt + std::max(0.0f, behaviour.closeAfter), AdEventKind::Closed);
}

void BannerView::raiseOwn(AdEventKind event, const AdError& error) {
    (void)error;
    if (event == AdEventKind::LeavingApplication) OnAdLeavingApplication.raise();
}

}  // namespace lanesplit
