/*
 * Turns an ad error code into message text, which AdObject attaches to a failed load.
 */
#include "platform/ads/AdError.h"

namespace lanesplit {

std::string adErrorMessage(int code) {
    // Load codes 0 to 3 and show codes 10 to 13 share this switch, so each value must stay
    // distinct.
    switch (code) {
        case AdError::kInternalError:
            return "internal error";
        case AdError::kInvalidRequest:
            return "invalid request";
        case AdError::kNetworkError:
            return "network error";
        case AdError::kNoFill:
            return "no fill";
        case AdError::kNotReady:
            return "the ad is not loaded";
        case AdError::kAlreadyUsed:
            return "the ad was already shown";
        case AdError::kDestroyed:
            return "the ad was destroyed";
        case AdError::kAnotherAdShowing:
            return "another full-screen ad is showing";
        // A scripted code of 42 gives "error 42".
        default:
            return "error " + std::to_string(code);
    }
}

}  // namespace lanesplit
