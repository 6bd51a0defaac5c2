#pragma once

namespace lanesplit {

// The rider input file `lanesplit ride --scene pedal-park` plays when none is given.
const char* pedalParkRideScript();

}  // namespace lanesplit
