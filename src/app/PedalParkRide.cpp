#include "app/PedalParkRide.h"

namespace lanesplit {

// Timed for the pedal park: the road bike is taken a second in (nobody picks), pedals up the main
// path through its lower gears and reaches the kicker ramp's foot 30 m on at about 20 km/h; it
// climbs slowly, tips over the lip and goes over the bars. Vertical pedals (above 0) or brakes,
// Horizontal steers, restartBike is the key F (stand a crashed bike up where it lies) and
// fullRestartBike the key R (restart the park).
const char* pedalParkRideScript() {
    return "# Pedal up the main path to the ramp and over its lip: a crash\n"
           "0    Vertical=1\n"
           "# Lying beyond the ramp: stop pedalling, then F stands the bike up\n"
           "12   Vertical=0\n"
           "14   restartBike=true\n"
           "14.2 restartBike=false\n"
           "# Pedal on with a turn to the right, and brake\n"
           "16   Vertical=1 Horizontal=0.3\n"
           "20   Horizontal=0\n"
           "24   Vertical=-1\n"
           "# R restarts the park; pedal off again once the bike is chosen\n"
           "27   Vertical=0 fullRestartBike=true\n"
           "27.2 fullRestartBike=false\n"
           "29   Vertical=1\n"
           "36   Vertical=-1\n";
}

}  // namespace lanesplit
