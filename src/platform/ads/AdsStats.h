#pragma once

#include <array>

#include "platform/ads/AdEventKind.h"
#include "platform/ads/AdKind.h"

namespace lanesplit {

// What the SDK has done so far.
struct AdsStats {
    int requests = 0;            // loads received, every kind
    int filledLoads = 0;         // loads that completed with an ad
    int failedLoads = 0;         // loads that failed
    int bannersShown = 0;        // banners that appeared on screen (each banner object once)
    int interstitialsShown = 0;  // interstitials that opened
    int rewardedShown = 0;       // rewarded ads that opened
    int failedShows = 0;         // show calls refused (not loaded, used, destroyed, covered)
    int ignoredCalls = 0;        // show or hide of a destroyed banner, repeated destroys
    // Events raised, by ad kind and event.
    std::array<std::array<int, kAdEventKindCount>, kAdKindCount> raised{};

    int raisedCount(AdKind kind, AdEventKind event) const {
        return raised[static_cast<int>(kind)][static_cast<int>(event)];
    }
};

}  // namespace lanesplit
