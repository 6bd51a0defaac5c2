#include "app/RideSummaryExtras.h"

namespace lanesplit {

// One entry per scene feature that reports on a ride, e.g. a function that finds its component
// with engine.scene().findObjectOfType<...>() and adds its keys.
const std::vector<RideSummaryProvider>& rideSummaryExtras() {
    static const std::vector<RideSummaryProvider> providers = {};
    return providers;
}

}  // namespace lanesplit
