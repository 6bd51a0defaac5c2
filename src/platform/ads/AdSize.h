#pragma once

namespace lanesplit {

// An ad's size in density-independent pixels.
struct AdSize {
    int width = 0;
    int height = 0;

    // The SDK's standard banner.
    static constexpr AdSize banner() { return AdSize{320, 50}; }
    friend constexpr bool operator==(AdSize, AdSize) = default;
};

}  // namespace lanesplit
