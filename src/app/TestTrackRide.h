#pragma once

namespace lanesplit {

// The rider input file `lanesplit ride --scene test-track` plays when none is given: the test car
// drives a lap, taking a nitro on the start straight and crossing the gravel on the back straight.
const char* testTrackRideScript();

}  // namespace lanesplit
