#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/AdError.h"
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdEventKind.h"
#include "platform/ads/AdKind.h"
#include "platform/ads/AdRequest.h"

namespace lanesplit {

class AdsSdk;

// What every ad object shares: its kind and unit id, loading, destroying. Its state is guarded by
// the SDK's lock; its events are raised on the SDK's thread. Create ad objects through their
// create() functions (the SDK's pending work holds them alive). The SDK must outlive them.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    virtual ~AdObject() = default;
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    AdKind kind() const { return kind_; }
    const std::string& adUnitId() const { return adUnitId_; }

    // Sends the request; loaded or failed-to-load follows on the SDK's thread after the latency. A
    // later load supersedes an earlier one still pending.
    void loadAd(const AdRequest& request);
    // Releases the ad: nothing it has pending is raised any more, and it leaves the screen.
    void destroy();
    bool isDestroyed() const;

    // The events every kind of ad raises (on the SDK's thread).
    AdEvent<> OnAdLoaded;
    AdEvent<const AdError&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;

protected:
    enum class State { New, Loading, Loaded, Failed, Showing, Closed };

    AdObject(AdsSdk& sdk, AdKind kind, std::string adUnitId);

    // Raises one of the events only some kinds have (on the SDK's thread); the shared ones are
    // raised before this is asked.
    virtual void raiseOwn(AdEventKind event, const AdError& error) = 0;
    // Under the SDK's lock, after a load filled.
    virtual void loadedLocked() {}
    // Under the SDK's lock, when the ad is destroyed.
    virtual void destroyedLocked() {}

    // Counts and raises an event unless the ad was destroyed meanwhile.
    void emit(AdEventKind event, const AdError& error = {});
    // Schedules emit() on the SDK's thread at `due`. Call with the SDK's lock held.
    void emitLaterLocked(double due, AdEventKind event, AdError error = {});

    AdsSdk& sdk_;
    const AdKind kind_;
    const std::string adUnitId_;
    State state_ = State::New;
    bool destroyed_ = false;
    std::uint64_t loadGeneration_ = 0;

private:
    void raise(AdEventKind event, const AdError& error);
    void completeLoad(std::uint64_t generation, int outcome);
};

}  // namespace lanesplit
