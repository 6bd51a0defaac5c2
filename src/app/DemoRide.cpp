#include "app/DemoRide.h"

namespace lanesplit {

// Timed for the proving ground: the bike starts facing +z with the kicker ramp to its left and the
// wall 45 m to its right. Each segment starts from what the one before leaves: a stop before the
// wheelie (the boost lifts the front from rest, hardly at speed), the front brake let go before the
// stoppie's marker climbs into a flip, and the front brake released before reversing (reverse drive
// does not free it).
const char* demoRideScript() {
    return "# Through all six gears with full throttle\n"
           "0    Vertical=0.9\n"
           "# Brake with the stability aid on, then corner left and right\n"
           "8.5  Vertical=-0.8 ESPMode=true\n"
           "12.5 Vertical=0.3 Horizontal=-0.35\n"
           "15.5 Horizontal=0.35\n"
           "# Straight again, and stop\n"
           "18.2 Horizontal=0 Vertical=-0.8\n"
           "# Boost from rest without the aid: a wheelie, brought down with the throttle\n"
           "21   Vertical=1 ESPMode=false\n"
           "21.6 Vertical=0.9\n"
           "# Full front lever: a stoppie, let go before it flips\n"
           "26   Vertical=-1\n"
           "26.45 Vertical=0\n"
           "# Slow down with the aid, then the rear brake with a touch of steering: the rear slides out\n"
           "27   Vertical=-0.8 ESPMode=true\n"
           "28   Vertical=0 rearBrakeOn=true Horizontal=0.15\n"
           "30.5 rearBrakeOn=false Horizontal=0 Vertical=-0.5\n"
           "# Reverse once standing, back up, coast to a stop and toggle back to forward\n"
           "31   reverse=true\n"
           "31.8 Vertical=0\n"
           "32.2 Vertical=0.8\n"
           "34.5 Vertical=0\n"
           "36   reverse=true\n"
           "# Back to the start, turn right and ride into the wall\n"
           "37   restartBike=true fullRestartBike=true\n"
           "37.1 restartBike=false fullRestartBike=false\n"
           "37.5 Vertical=0.6 Horizontal=0.6\n"
           "40   Horizontal=0 Vertical=0.9\n"
           "# Stand the fallen bike up, then start over and ride off\n"
           "46   restartBike=true Vertical=0\n"
           "46.1 restartBike=false\n"
           "47   restartBike=true fullRestartBike=true\n"
           "47.1 restartBike=false fullRestartBike=false\n"
           "48   Vertical=0.9\n";
}

}  // namespace lanesplit
