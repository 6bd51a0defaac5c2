#pragma once

namespace lanesplit {

// The three kinds of ad the SDK serves.
enum class AdKind { Banner, Interstitial, Rewarded };
inline constexpr int kAdKindCount = 3;

// "banner", "interstitial", "rewarded".
const char* adKindName(AdKind kind);

}  // namespace lanesplit
