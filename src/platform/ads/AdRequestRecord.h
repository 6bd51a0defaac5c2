#pragma once

#include <string>

#include "platform/ads/AdKind.h"
#include "platform/ads/AdRequest.h"

namespace lanesplit {

// One ad request as the SDK received it.
struct AdRequestRecord {
    AdKind kind = AdKind::Banner;
    std::string adUnitId;
    AdRequest request;
    // Seconds on the SDK's clock.
    double time = 0.0;
};

}  // namespace lanesplit
