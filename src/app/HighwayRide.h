#pragma once

namespace lanesplit {

// The highway's programme, which `lanesplit ride --scene highway` plays when no input file is
// given before the road rider takes the bike on among the traffic: a wheelie off the hard
// shoulder, a stoppie on it, and a pull-out into the lane.
const char* highwayRideScript();

}  // namespace lanesplit
