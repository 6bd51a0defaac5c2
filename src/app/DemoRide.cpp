#include "app/DemoRide.h"

namespace lanesplit {

// Timed for the proving ground: the bike starts facing +z with the kicker ramp to its left and the
// wall 45 m to its right.
const char* demoRideScript() {
    return "# Through all six gears with full throttle\n"
           "0    Vertical=0.9\n"
           "# Brake with the stability aid on, then corner left and right\n"
           "8.5  Vertical=-0.8 ESPMode=true\n"
           "12.5 Vertical=0.3 Horizontal=-0.35\n"
           "15.5 Horizontal=0.35\n"
           "18.5 Horizontal=0\n"
           "# Boost without the aid: a wheelie\n"
           "19   Vertical=1 ESPMode=false\n"
           "20.5 Vertical=0.3\n"
           "# Hard front brake: a stoppie, let go before it flips\n"
           "23   Vertical=-1\n"
           "24.5 Vertical=0.9\n"
           "# Rear brake with a touch of steering: the rear slides out\n"
           "26   Vertical=0 rearBrakeOn=true Horizontal=0.15\n"
           "28.5 rearBrakeOn=false Horizontal=0 Vertical=-0.5\n"
           "# Reverse once standing, back up, and forward again\n"
           "29   reverse=true\n"
           "31   Vertical=0\n"
           "31.5 Vertical=0.8\n"
           "34   Vertical=-0.5\n"
           "34.5 reverse=true\n"
           "36   Vertical=0\n"
           "# Back to the start, turn right and ride into the wall\n"
           "36.5 restartBike=true fullRestartBike=true\n"
           "36.6 restartBike=false fullRestartBike=false\n"
           "37   Vertical=0.6 Horizontal=0.6\n"
           "39.5 Horizontal=0 Vertical=0.9\n"
           "# Stand the fallen bike up, then start over and ride off\n"
           "46   restartBike=true Vertical=0\n"
           "46.1 restartBike=false\n"
           "47   restartBike=true fullRestartBike=true\n"
           "47.1 restartBike=false fullRestartBike=false\n"
           "48   Vertical=0.9\n";
}

}  // namespace lanesplit
