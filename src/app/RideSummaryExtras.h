#pragma once

#include <functional>
#include <vector>

#include "app/RideSummary.h"

namespace lanesplit {

class Engine;

// Adds a scene's own keys to the ride summary after the run; a provider whose objects are not in
// the loaded scene adds nothing.
using RideSummaryProvider = std::function<void(Engine& engine, RideSummary& summary)>;

// Every provider, called in this order after the bike's keys.
const std::vector<RideSummaryProvider>& rideSummaryExtras();

}  // namespace lanesplit
