#include "app/HighwayRide.h"

namespace lanesplit {

// Timed for the highway: the bike stands on the hard shoulder of the west straight facing along
// the road, the outer lane to its left; the traffic starts to come 1.5 s in. Off without the
// stability aid on boost the front lifts; the throttle brings it down; a full front lever at
// about 60 km/h stands the bike on its front wheel, let go before it flips; then with the aid on
// it pulls into the outer lane, where the road rider takes over.
const char* highwayRideScript() {
    return "# A wheelie off the hard shoulder, brought down with the throttle\n"
           "0    Vertical=1 ESPMode=false\n"
           "1.2  Vertical=0.9\n"
           "# A stoppie on the shoulder, let go before it flips\n"
           "3.5  Vertical=-1\n"
           "3.95 Vertical=0\n"
           "# The aid on, and into the outer lane\n"
           "5    ESPMode=true Vertical=0.9 Horizontal=-0.15\n"
           "6    Horizontal=0\n";
}

}  // namespace lanesplit
