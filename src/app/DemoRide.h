#pragma once

namespace lanesplit {

// The rider input file `lanesplit ride` plays when none is given.
const char* demoRideScript();

}  // namespace lanesplit
