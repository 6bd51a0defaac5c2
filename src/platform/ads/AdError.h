#pragma once

#include <string>

namespace lanesplit {

// Why a load or a show failed: a code and a message, as the SDK reports them to the failure events.
struct AdError {
    // Load failures (a script may use any non-negative code; these are the SDK's own).
    static constexpr int kInternalError = 0;
    static constexpr int kInvalidRequest = 1;
    static constexpr int kNetworkError = 2;
    static constexpr int kNoFill = 3;
    // Show failures.
    static constexpr int kNotReady = 10;          // not loaded (yet, or the load failed)
    static constexpr int kAlreadyUsed = 11;       // a full-screen ad shows once
    static constexpr int kDestroyed = 12;         // the ad object was destroyed
    static constexpr int kAnotherAdShowing = 13;  // another full-screen ad covers the game

    int code = kInternalError;
    std::string message;
};

// The SDK's message for one of its codes ("no fill", ...); "error <code>" for a scripted code.
std::string adErrorMessage(int code);

}  // namespace lanesplit
