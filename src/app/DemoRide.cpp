#include "app/DemoRide.h"

namespace lanesplit {

const char* demoRideScript() {
    return "0 Vertical=0.9\n"
           "20 Vertical=0\n";
}

}  // namespace lanesplit
