/*
 * Takes a full-screen ad from loaded through showing to closed, letting one be open at a time
 * across the SDK. show() claims the SDK's open count and schedules the events; finishShowing() or
 * destroyedLocked() gives the claim back. Both act only on an ad in the Showing state and move it
 * to Closed, so the count drops once per shown ad.
 */
#include "platform/ads/FullScreenAd.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/ads/AdsSdk.h"

namespace lanesplit {

FullScreenAd::FullScreenAd(AdsSdk& sdk, AdKind kind, std::string adUnitId) : AdObject(sdk, kind, std::move(adUnitId)) {}

bool FullScreenAd::isLoaded() const {
    std::lock_guard lock(sdk_.mutex());
    return !destroyed_ && state_ == State::Loaded;
}

void FullScreenAd::show() {
    std::lock_guard lock(sdk_.mutex());
    const double now = sdk_.nowLocked();
    int failure = -1;
    // The checks run from the ad's own condition to the shared one, so a destroyed ad reports that
    // even while another ad is open.
    if (destroyed_) failure = AdError::kDestroyed;
    else if (state_ == State::Showing || state_ == State::Closed) failure = AdError::kAlreadyUsed;
    else if (state_ != State::Loaded) failure = AdError::kNotReady;
    else if (sdk_.openFullScreenLocked() > 0) failure = AdError::kAnotherAdShowing;
    AdsStats& stats = sdk_.statsLocked();
    if (failure >= 0) {
        ++stats.failedShows;
        emitLaterLocked(now, AdEventKind::FailedToShow, AdError{failure, adErrorMessage(failure)});
        return;
    }
    state_ = State::Showing;
    ++sdk_.openFullScreenLocked();
    ++(kind_ == AdKind::Interstitial ? stats.interstitialsShown : stats.rewardedShown);

    const AdBehaviour& behaviour = sdk_.behaviourLocked(kind_);
    const double closeAt = now + std::max(0.0f, behaviour.closeAfter);
    emitLaterLocked(now, AdEventKind::Opening);
    // A click at or after the close is left out: with a close after 5, a click at 4 is raised and
    // one at 5 is not.
    if (kind_ == AdKind::Interstitial && behaviour.clickAfter >= 0.0f && now + behaviour.clickAfter < closeAt) {
        emitLaterLocked(now + behaviour.clickAfter, AdEventKind::LeavingApplication);
    }
    // Scheduled ahead of the close, which has the same due time, so that the reward comes first.
    if (kind_ == AdKind::Rewarded && behaviour.earnsReward) emitLaterLocked(closeAt, AdEventKind::EarnedReward);
    // The captured shared pointer keeps the ad alive until it closes, even if the game lets go of
    // it.
    sdk_.scheduleLocked(closeAt,
                        [self = std::static_pointer_cast<FullScreenAd>(shared_from_this())] { self->finishShowing(); });
}

// On the SDK's thread: the user closed the ad.
void FullScreenAd::finishShowing() {
    {
        std::lock_guard lock(sdk_.mutex());
        if (destroyed_ || state_ != State::Showing) return;
        state_ = State::Closed;
        --sdk_.openFullScreenLocked();
    }
    // Raised after the lock is released, so a handler can call SDK functions that take it.
    emit(AdEventKind::Closed);
}

void FullScreenAd::destroyedLocked() {
    if (state_ != State::Showing) return;
    state_ = State::Closed;
    --sdk_.openFullScreenLocked();
}

void FullScreenAd::raiseOwn(AdEventKind event, const AdError& error) {
    if (event == AdEventKind::FailedToShow) OnAdFailedToShow.raise(error);
    else raiseFullScreenOwn(event);
}

}  // namespace lanesplit
