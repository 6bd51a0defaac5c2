#pragma once

#include <vector>

#include "platform/ads/AdError.h"

namespace lanesplit {

// How the simulated ad network and the user treat one kind of ad.
struct AdBehaviour {
    // A load completes after a latency drawn uniformly from [latencyMin, latencyMax], seconds.
    float latencyMin = 0.05f;  // s
    float latencyMax = 0.3f;   // s
    // Share of loads that get an ad, 0..1, once `results` is used up.
    float fill = 1.0f;
    // Failure code of a load that gets no ad by the fill draw.
    int errorCode = AdError::kNoFill;
    // Outcomes of the next loads in order: kFill, or a failure code (>= 0).
    std::vector<int> results;
    // Seconds the user keeps a full-screen ad open (banner: the page a click opened).
    float closeAfter = 5.0f;  // s
    // Seconds after an ad appears at which the user clicks it; negative: nobody clicks.
    float clickAfter = -1.0f;  // s
    // Rewarded ads: the user watches to the end and earns the reward before closing.
    bool earnsReward = true;

    static constexpr int kFill = -1;
};

}  // namespace lanesplit
