#pragma once

namespace lanesplit {

// The events an ad object raises (not every kind has every event).
enum class AdEventKind { Loaded, FailedToLoad, Opening, FailedToShow, Closed, LeavingApplication, EarnedReward };
inline constexpr int kAdEventKindCount = 7;

}  // namespace lanesplit
