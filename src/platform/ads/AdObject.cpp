/*
 * Takes an ad through loading, its events and destruction, with its state guarded by the SDK's
 * mutex. loadAd() schedules completeLoad(), which settles the state and passes the result to
 * emit(); that counts the event and hands it to raise(). emit() lets go of its lock before the
 * handlers run.
 */
#include "platform/ads/AdObject.h"

#include <mutex>
#include <utility>

#include "platform/ads/AdsSdk.h"

namespace lanesplit {

AdObject::AdObject(AdsSdk& sdk, AdKind kind, std::string adUnitId)
    : sdk_(sdk), kind_(kind), adUnitId_(std::move(adUnitId)) {}

void AdObject::loadAd(const AdRequest& request) {
    std::lock_guard lock(sdk_.mutex());
    if (destroyed_) {
        ++sdk_.statsLocked().ignoredCalls;
        return;
    }
    const AdsSdk::LoadTicket ticket = sdk_.beginLoadLocked(kind_, adUnitId_, request);
    // If load 2 starts while load 1 is pending, load 1 later arrives with generation 1, finds 2
    // here and is dropped.
    const std::uint64_t generation = ++loadGeneration_;
    state_ = State::Loading;
    // shared_from_this() throws unless a shared_ptr already owns the ad, so an ad built any other
    // way cannot load.
    sdk_.scheduleLocked(ticket.due, [self = shared_from_this(), generation, outcome = ticket.outcome] {
        self->completeLoad(generation, outcome);
    });
}

// On the SDK's thread.
void AdObject::completeLoad(std::uint64_t generation, int outcome) {
    {
        std::lock_guard lock(sdk_.mutex());
        if (destroyed_ || generation != loadGeneration_ || state_ != State::Loading) return;
        if (outcome == AdBehaviour::kFill) {
            state_ = State::Loaded;
            ++sdk_.statsLocked().filledLoads;
            loadedLocked();
        } else {
            state_ = State::Failed;
            ++sdk_.statsLocked().failedLoads;
        }
    }
    // emit() takes the same mutex itself, so the locked block has to end first.
    if (outcome == AdBehaviour::kFill) emit(AdEventKind::Loaded);
    else emit(AdEventKind::FailedToLoad, AdError{outcome, adErrorMessage(outcome)});
}

void AdObject::destroy() {
    std::lock_guard lock(sdk_.mutex());
    if (destroyed_) {
        ++sdk_.statsLocked().ignoredCalls;
        return;
    }
    // The hook runs once, while destroyed_ is still false; a repeated destroy() returns above.
    destroyedLocked();
    destroyed_ = true;
}

bool AdObject::isDestroyed() const {
    std::lock_guard lock(sdk_.mutex());
    return destroyed_;
}

void AdObject::emit(AdEventKind event, const AdError& error) {
    {
        std::lock_guard lock(sdk_.mutex());
        // A show refused because the ad was destroyed still tells its handlers; nothing else does.
        if (destroyed_ && !(event == AdEventKind::FailedToShow && error.code == AdError::kDestroyed)) return;
        // Both enum values serve directly as table indices, so renumbering or adding one affects
        // the size the table needs.
        ++sdk_.statsLocked().raised[static_cast<int>(kind_)][static_cast<int>(event)];
    }
    raise(event, error);
}

void AdObject::raise(AdEventKind event, const AdError& error) {
    switch (event) {
        case AdEventKind::Loaded:
            OnAdLoaded.raise();
            return;
        case AdEventKind::FailedToLoad:
            OnAdFailedToLoad.raise(error);
            return;
        case AdEventKind::Opening:
            OnAdOpening.raise();
            return;
        case AdEventKind::Closed:
            OnAdClosed.raise();
            return;
        case AdEventKind::FailedToShow:
        case AdEventKind::LeavingApplication:
        case AdEventKind::EarnedReward:
            raiseOwn(event, error);
            return;
    }
}

void AdObject::emitLaterLocked(double due, AdEventKind event, AdError error) {
    // Whether the ad was destroyed is checked when the event falls due, not here, so destroying it
    // in between drops the event.
    sdk_.scheduleLocked(due,
                        [self = shared_from_this(), event, error = std::move(error)] { self->emit(event, error); });
}

}  // namespace lanesplit
