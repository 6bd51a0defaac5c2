#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/AdBehaviour.h"
#include "platform/ads/AdKind.h"

namespace lanesplit {

// The simulated SDK's whole behaviour: its seed, its initialisation delay and one behaviour per ad
// kind. The default fills every request after a short latency and nobody clicks.
//
// As text, one line per setting; blank lines and lines starting with '#' are skipped:
//   seed N                          seed of the latency and fill draws
//   init delay S                    seconds until initialisation completes
//   KIND latency MIN [MAX]          seconds, drawn uniformly (one value: fixed)
//   KIND fill P                     share of loads that get an ad, 0..1
//   KIND error CODE                 failure code of a load without an ad
//   KIND results R...               outcomes of the next loads: "fill" or a failure code
//   KIND close S                    seconds until the user closes the ad (banner: its opened page)
//   KIND click S|never              seconds after it appears at which the user clicks (not rewarded)
//   rewarded reward yes|no          whether the user earns the reward
// KIND is banner, interstitial or rewarded.
struct AdsScript {
    std::uint32_t seed = 1;
    float initDelay = 0.5f;  // s
    std::array<AdBehaviour, kAdKindCount> kinds = defaultKinds();

    AdBehaviour& of(AdKind kind) { return kinds[static_cast<int>(kind)]; }
    const AdBehaviour& of(AdKind kind) const { return kinds[static_cast<int>(kind)]; }

    struct Error {
        int line = 0;
        std::string message;
    };
    // Applies the text's lines to `script` in order; the first bad line stops with its number.
    static std::optional<Error> parse(std::string_view text, AdsScript& script);

    // Longest accepted list of scripted results.
    static constexpr std::size_t kMaxResults = 100000;
    // Longest time a setting takes, s (over eleven days: longer than any ride).
    static constexpr double kMaxSeconds = 1e6;

private:
    static std::array<AdBehaviour, kAdKindCount> defaultKinds();
};

}  // namespace lanesplit
